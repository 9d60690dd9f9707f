// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_dialogs.h"

namespace quellon::test {

UserDialogs::Answer ScriptedDialogs::ShowMessage(const std::string& text, const std::string& title,
                                                 Icon icon, Buttons buttons) {
    shown.push_back({text, title, icon, buttons});
    if (whileShown) {
        whileShown(shown.back());
    }
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::OpenFileDialog(const std::string& filter) {
    dialogFilters.push_back(filter);
    if (whileFileDialogOpen) {
        whileFileDialogOpen();
    }
    if (paths.empty()) {
        return std::nullopt;
    }
    const bool cancelled = !paths.front().has_value();
    const QString path = cancelled ? QString() : *paths.front();
    paths.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> ScriptedDialogs::SaveFileDialog(const std::string& filter) {
    return OpenFileDialog(filter);
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> t;
    t.reserve(shown.size());
    for (const auto& s : shown) {
        t.push_back(s.text);
    }
    return t;
}

}  // namespace quellon::test
