// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "user_dialogs/user_dialogs.h"

namespace quellon::cli {

// The dialogs of the command-line tool: every message goes to stderr as
// "title: text" and is answered without asking (Yes / Ok), file dialogs cancel.
// Nothing here waits for a person.
class StderrDialogs : public UserDialogs {
public:
    Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::optional<QString> OpenFileDialog(const std::string& filter,
                                          const QString& folder) override;
    std::optional<QString> SaveFileDialog(const std::string& filter,
                                          const QString& suggested) override;

    int MessageCount() const { return messages_; }

private:
    int messages_ = 0;
};

}  // namespace quellon::cli
