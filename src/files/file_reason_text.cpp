// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_reason_text.h"

#include <map>

#include "settings/ansi_text.h"
#include "settings/language_texts.h"

namespace quellon {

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

}  // namespace quellon
