// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/file_reason.h"

namespace quellon {

// A text of the language file's "dialog" section (Windows-1252).
using DialogText = std::function<std::string(std::string_view key)>;

// A reason in the words of the language file, as the window and quellon both
// say it; the system's own text only for errors the file has no text for.
std::string FileReasonText(const DialogText& text, const FileReason& reason);

// The texts FileReasonText takes from `text`, each looked up once, as a
// DialogText that can be used on any thread: reasons are then put into words
// where the language file is not read.
DialogText FileReasonTexts(const DialogText& text);

}  // namespace quellon
