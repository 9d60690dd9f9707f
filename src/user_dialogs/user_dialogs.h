// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace quellon {

// The one way the program talks to the user in modal boxes and file dialogs.
// Texts are Windows-1252 bytes as they come from the settings and language files;
// the implementation converts them where it shows them. The window uses message
// boxes, the command-line tool prints to stderr, tests answer from a script.
class UserDialogs {
public:
    enum class Icon { Information, Question, Exclamation, Critical };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserDialogs() = default;

    virtual Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                               Buttons buttons) = 0;

    // A chosen path (possibly empty), or nullopt when the user cancelled. The
    // open dialog starts in `folder`, the save dialog at `suggested` (a folder
    // and a file name); empty: where the toolkit likes.
    virtual std::optional<QString> OpenFileDialog(const std::string& filter,
                                                  const QString& folder) = 0;
    virtual std::optional<QString> SaveFileDialog(const std::string& filter,
                                                  const QString& suggested) = 0;
};

}  // namespace quellon
