// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "user_dialogs/user_dialogs.h"

namespace quellon::test {

// Answers message boxes and file dialogs from a script and records what was shown.
class ScriptedDialogs : public UserDialogs {
public:
    // A message box as it was shown.
    struct Box {
        std::string Text;
        std::string Title;
        UserDialogs::Icon Icon;
        UserDialogs::Buttons Buttons;
    };

    Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::optional<QString> OpenFileDialog(const std::string& filter,
                                          const QString& folder) override;
    std::optional<QString> SaveFileDialog(const std::string& filter,
                                          const QString& suggested) override;

    // Answers given in turn; when none is queued a box is answered Ok / Yes.
    std::deque<Answer> Answers;
    // Paths given by the file dialogs in turn; nullopt is a cancel. None queued: cancel.
    std::deque<std::optional<QString>> Paths;

    // Runs while each box is shown, to look at the window behind it.
    std::function<void(const Box&)> WhileShown;
    // Runs while a file dialog is open, as the event loop would meanwhile (a
    // supervisor tick, say).
    std::function<void()> WhileFileDialogOpen;

    std::vector<Box> Shown;
    std::vector<std::string> DialogFilters;
    // Where each file dialog started: the open dialog's folder, the save
    // dialog's suggested path.
    std::vector<QString> DialogStarts;

    // The texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;
};

}  // namespace quellon::test
