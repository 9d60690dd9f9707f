// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "files/file_reason.h"
#include "files/file_reason_text.h"

namespace quellon {

class UserDialogs;

// Whether a file may be written at `path`: yes when none is there, else the
// user's answer to the overwrite question. A target that is no regular file is
// refused at once with the "write_error" message.
bool ConfirmOverwrite(UserDialogs& dialogs, const DialogText& text, const QString& path);

// The message of a failed file operation: the text of `key`, the file and the
// reason, each on a line of its own.
void ShowFileError(UserDialogs& dialogs, const DialogText& text, const char* key,
                   const QString& path, const FileReason& reason);

// The message of a file written: the text of `okKey` and the file, each on a
// line of its own.
void ShowFileWritten(UserDialogs& dialogs, const DialogText& text, const char* okKey,
                     const QString& path);

}  // namespace quellon
