// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/file_messages.h"

#include <QDir>
#include <QFileInfo>

#include "files/output_target.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

bool ConfirmOverwrite(UserDialogs& dialogs, const DialogText& text, const QString& path) {
    // A device, FIFO or folder is refused before anyone is asked to replace it.
    if (const FileReason problem = ResolveOutputTarget(path).Problem; problem.Failed()) {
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
                   const QString& path, const FileReason& reason) {
    const std::string because = FileReasonText(text, reason);
    const std::string message = text(key) + "\r\n" + UnicodeToAnsi(QDir::toNativeSeparators(path)) +
                                (because.empty() ? std::string() : "\r\n" + because);
    dialogs.ShowMessage(message, text("msg_info"), UserDialogs::Icon::Exclamation,
                        UserDialogs::Buttons::Ok);
}

void ShowFileWritten(UserDialogs& dialogs, const DialogText& text, const char* okKey,
                     const QString& path) {
    dialogs.ShowMessage(text(okKey) + "\r\n" + UnicodeToAnsi(QDir::toNativeSeparators(path)),
                        text("msg_info"), UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
}

}  // namespace quellon
