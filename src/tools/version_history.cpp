// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/version_history.h"

#include <QFileInfo>

#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

VersionHistoryResult ShowVersionHistory(const QString& programFolder, const LanguageTexts& texts,
                                        UserDialogs& dialogs, const DocumentOpener& open) {
    const QString path = programFolder + QStringLiteral("/history.txt");
    if (!QFileInfo::exists(path)) {
        return VersionHistoryResult::Missing;
    }
    if (open(path)) {
        return VersionHistoryResult::Opened;
    }
    const std::string text = texts.Text("dialog", "open_error");
    const std::string title = texts.Text("dialog", "msg_info");
    dialogs.ShowMessage(text, title, UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
    return VersionHistoryResult::NoViewer;
}

}  // namespace quellon
