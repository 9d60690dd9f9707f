// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "user_dialogs/user_dialogs.h"

namespace quellon::fuzz {

// Missing texts are counted, never shown.
class SilentDialogs : public UserDialogs {
public:
    Answer ShowMessage(const std::string&, const std::string&, Icon, Buttons) override {
        ++Messages;
        return Answer::Ok;
    }
    std::optional<QString> OpenFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFileDialog(const std::string&, const QString&) override {
        return std::nullopt;
    }
    int Messages = 0;
};

}  // namespace quellon::fuzz
