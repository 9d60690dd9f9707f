// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_messages.h"

#include <QDir>
#include <QFileInfo>

#include "export/output_target.h"
#include "settings/ansi_text.h"
#include "settings/user_dialogs.h"

namespace quellon {

bool ConfirmOverwrite(UserDialogs& dialogs, const DialogText& text, const QString& path) {
    // A device, FIFO or folder is refused before anyone is asked to replace it.
    if (const QString problem = ResolveOutputTarget(path).Problem; !problem.isEmpty()) {
        ShowFileError(dialogs, text, "write_error", path, problem);
        return false;
    }
    if (!QFileInfo::exists(path)) {
        return true;
    }
    return dialogs.ShowMessage(text("file_exist"), text("msg_info"), UserDialogs::Icon::Question,
                               UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes;
}

void ShowFileError(UserDialogs& dialogs, const DialogText& text, const char* key,
                   const QString& path, const QString& reason) {
    const std::string message = text(key) + "\r\n" + UnicodeToAnsi(QDir::toNativeSeparators(path)) +
                                (reason.isEmpty() ? std::string() : "\r\n" + UnicodeToAnsi(reason));
    dialogs.ShowMessage(message, text("msg_info"), UserDialogs::Icon::Exclamation,
                        UserDialogs::Buttons::Ok);
}

}  // namespace quellon
