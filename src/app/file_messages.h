// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "files/file_reason.h"

namespace quellon {

class UserDialogs;

// A text of the language file's "dialog" section.
using DialogText = std::function<std::string(std::string_view key)>;

// Whether a file may be written at `path`: yes when none is there, else the
// user's answer to the overwrite question. A target that is no regular file is
// refused at once with the "write_error" message.
bool ConfirmOverwrite(UserDialogs& dialogs, const DialogText& text, const QString& path);

// A reason in the words of the language file; the system's own text only for
// errors the file has no text for.
std::string FileReasonText(const DialogText& text, const FileReason& reason);
// The texts FileReasonText takes from `text`, each looked up once, as a
// DialogText that can be used on any thread: reasons are then put into words
// where the language file is not read.
DialogText FileReasonTexts(const DialogText& text);

// The message of a failed file operation: the text of `key`, the file and the
// reason, each on a line of its own.
void ShowFileError(UserDialogs& dialogs, const DialogText& text, const char* key,
                   const QString& path, const FileReason& reason);

// The message of a file written: the text of `okKey` and the file, each on a
// line of its own.
void ShowFileWritten(UserDialogs& dialogs, const DialogText& text, const char* okKey,
                     const QString& path);

}  // namespace quellon
