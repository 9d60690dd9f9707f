// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_messages.h"

#include <map>

#include <QDir>
#include <QFileInfo>

#include "dialogs/user_dialogs.h"
#include "files/output_target.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"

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

std::string FileReasonText(const DialogText& text, const FileReason& reason) {
    const char* key = nullptr;
    switch (reason.Kind) {
        case FileReasonKind::None:
            return {};
        case FileReasonKind::NotRegularFile:
            key = "reason_not_regular";
            break;
        case FileReasonKind::IsFolder:
            key = "reason_folder";
            break;
        case FileReasonKind::WrongSize:
            return WithValue(text("reason_size"), std::to_string(reason.Size));
        case FileReasonKind::PermissionDenied:
            key = "reason_permission";
            break;
        case FileReasonKind::ReadOnlyFileSystem:
            key = "reason_read_only";
            break;
        case FileReasonKind::NoSpace:
            key = "reason_no_space";
            break;
        case FileReasonKind::NoSuchFile:
            key = "reason_missing";
            break;
        case FileReasonKind::Busy:
            key = "reason_busy";
            break;
        case FileReasonKind::Other:
            return UnicodeToAnsi(SystemReason(reason.Error));
    }
    return text(key);
}

DialogText FileReasonTexts(const DialogText& text) {
    std::map<std::string, std::string, std::less<>> found;
    const DialogText lookUp = [&](std::string_view key) {
        return found.try_emplace(std::string(key), text(key)).first->second;
    };
    for (int kind = 0; kind <= static_cast<int>(FileReasonKind::Other); ++kind) {
        (void)FileReasonText(lookUp, FileReason{static_cast<FileReasonKind>(kind)});
    }
    return [found = std::move(found)](std::string_view key) {
        const auto it = found.find(key);
        return it != found.end() ? it->second : std::string();
    };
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
