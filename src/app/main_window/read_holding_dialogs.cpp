// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/read_holding_dialogs.h"

namespace quellon {

// Passes each dialog on to the wrapped dialogs_ while holding back reads in session_. The hold is
// a named local, so it lasts until the dialog has returned its answer and ends on every way out;
// as an unnamed temporary it would end before the dialog opened.
UserDialogs::Answer ReadHoldingDialogs::ShowMessage(const std::string& text,
                                                    const std::string& title, Icon icon,
                                                    Buttons buttons) {
    const auto hold = session_.HoldReads();
    return dialogs_.ShowMessage(text, title, icon, buttons);
}

std::optional<QString> ReadHoldingDialogs::OpenFileDialog(const std::string& filter,
                                                          const QString& folder) {
    const auto hold = session_.HoldReads();
    return dialogs_.OpenFileDialog(filter, folder);
}

std::optional<QString> ReadHoldingDialogs::SaveFileDialog(const std::string& filter,
                                                          const QString& suggested) {
    const auto hold = session_.HoldReads();
    return dialogs_.SaveFileDialog(filter, suggested);
}

}  // namespace quellon
