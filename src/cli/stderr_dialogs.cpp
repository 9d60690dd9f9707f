// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stderr_dialogs.h"

#include <cstdio>

#include "settings/ansi_text.h"

namespace quellon::cli {

UserDialogs::Answer StderrDialogs::ShowMessage(const std::string& text, const std::string& title,
                                               Icon /*icon*/, Buttons buttons) {
    ++messages_;
    QString line = AnsiToUnicode(text);
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (!title.empty()) {
        line = AnsiToUnicode(title) + QStringLiteral(": ") + line;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<QString> StderrDialogs::OpenFileDialog(const std::string& /*filter*/,
                                                     const QString& /*folder*/) {
    return std::nullopt;
}

std::optional<QString> StderrDialogs::SaveFileDialog(const std::string& /*filter*/,
                                                     const QString& /*suggested*/) {
    return std::nullopt;
}

}  // namespace quellon::cli
