// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/instrument_session.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

// Dialogs of a second window that saves from the data held: while one is
// shown, a requested read waits, so that the data are not replaced under it.
class ReadHoldingDialogs final : public UserDialogs {
public:
    ReadHoldingDialogs(UserDialogs& dialogs, InstrumentSession& session)
        : dialogs_(dialogs), session_(session) {}

    Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::optional<QString> OpenFileDialog(const std::string& filter,
                                          const QString& folder) override;
    std::optional<QString> SaveFileDialog(const std::string& filter,
                                          const QString& suggested) override;

private:
    UserDialogs& dialogs_;
    InstrumentSession& session_;
};

}  // namespace quellon
