// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_dialogs.h"

namespace quellon::test {

UserDialogs::Answer ScriptedDialogs::ShowMessage(const std::string& text, const std::string& title,
                                                 Icon icon, Buttons buttons) {
    Shown.push_back({text, title, icon, buttons});
    if (WhileShown) {
        WhileShown(Shown.back());
    }
    if (!Answers.empty()) {
        const Answer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::OpenFileDialog(const std::string& filter,
                                                       const QString& folder) {
    DialogFilters.push_back(filter);
    DialogStarts.push_back(folder);
    if (WhileFileDialogOpen) {
        WhileFileDialogOpen();
    }
    if (Paths.empty()) {
        return std::nullopt;
    }
    const bool cancelled = !Paths.front().has_value();
    const QString path = cancelled ? QString() : *Paths.front();
    Paths.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> ScriptedDialogs::SaveFileDialog(const std::string& filter,
                                                       const QString& suggested) {
    return OpenFileDialog(filter, suggested);
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> t;
    t.reserve(Shown.size());
    for (const auto& s : Shown) {
        t.push_back(s.Text);
    }
    return t;
}

}  // namespace quellon::test
