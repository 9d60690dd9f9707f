// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout/rooms_table.h"

namespace quellon::layout {

// A file under src/: its path from src/ ("device/device_reader.cpp") and, for a
// source file, its text.
struct SourceFile {
    std::string Path;
    std::string Text;
};

// The headers named by the text's `#include "..."` lines.
std::vector<std::string> QuotedIncludes(std::string_view text);

// Whether the file's includes are read: .h, .cpp, .inc and the .h.in templates
// of generated headers.
bool IsSourceFile(std::string_view path);

// What breaks the table's rules, one message per fault naming the file, the
// include and the rule: a file in a folder that is no room, an include of a
// path that lies in no room, an include of a room its room may not include.
std::vector<std::string> IncludeViolations(const std::vector<Room>& rooms,
                                           const std::vector<SourceFile>& files);

}  // namespace quellon::layout
