// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/include_check.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace quellon::layout {

namespace {

// The folder of a path from src/; empty at the top.
std::string FolderOf(std::string_view path) {
    // The whole folder counts, not its first part, since rooms can be nested: "app/window/w.cpp"
    // lies in "app/window", and "m.h" gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string_view AfterBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Calling substr with npos would throw, so a line of blanks is answered with an empty view.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

// Works line by line on the plain text without a preprocessor, so an include inside an #if branch
// counts whether or not that branch is built.
std::vector<std::string> QuotedIncludes(std::string_view text) {
    std::vector<std::string> includes;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The last line may lack its newline.
            end = text.size();
        }
        std::string_view line = AfterBlanks(text.substr(start, end - start));
        // Moved on before any continue, so a skipped line cannot hold up the loop.
        start = end + 1;
        if (!line.starts_with('#')) {
            continue;
        }
        // The language allows blanks on both sides of the hash, as in "  #  include".
        line = AfterBlanks(line.substr(1));
        if (!line.starts_with("include")) {
            continue;
        }
        line = AfterBlanks(line.substr(std::string_view("include").size()));
        // The search starts behind the opening quote. For "a.h" in quotes close is 4, and the 3
        // characters from position 1 are taken; an include in angle brackets fails the test for
        // the first quote.
        const std::size_t close = line.find('"', 1);
        if (line.starts_with('"') && close != std::string_view::npos) {
            includes.emplace_back(line.substr(1, close - 1));
        }
    }
    return includes;
}

bool IsSourceFile(std::string_view path) {
    // ".h.in" needs an entry of its own because such a name ends in ".in", not in ".h".
    constexpr std::array<std::string_view, 4> kEndings = {".h", ".cpp", ".inc", ".h.in"};
    for (const std::string_view ending : kEndings) {
        if (path.ends_with(ending)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> IncludeViolations(const std::vector<Room>& rooms,
                                           const std::vector<SourceFile>& files) {
    // Holds for each room all it can reach, itself included, so includes within a room pass
    // without a special case.
    const std::map<std::string, std::set<std::string>> includable = IncludableRooms(rooms);
    std::map<std::string, std::string> rule;  // room -> what it may include, in words
    for (const Room& room : rooms) {
        rule[room.Name] = room.MayInclude.empty()
                              ? "room " + room.Name + " may include no other room"
                              : "room " + room.Name + " may include " + room.MayIncludeText +
                                    " and what those may include";
    }
    // The rule an include of `target` from `room` breaks; nothing when it keeps them.
    const auto broken = [&](const std::string& room,
                            const std::string& target) -> std::optional<std::string> {
        // Asked first, so that "m.h" without a folder is answered with how to name a header and
        // not with the room's own rule.
        if (!includable.contains(target)) {
            return "a header is named by its path from src/, in a room of the table, and \"" +
                   target + "\" is none";
        }
        // at() would throw for an unknown room; the loop below passes on only rooms it has found
        // in the table.
        if (!includable.at(room).contains(target)) {
            return rule.at(room) + ", not " + target;
        }
        return std::nullopt;
    };
    std::vector<std::string> violations;
    for (const SourceFile& file : files) {
        const std::string room = FolderOf(file.Path);
        if (!includable.contains(room)) {
            violations.push_back("src/" + file.Path + ": its folder \"" + room +
                                 "\" is no room of the table in docs/HACKING.md");
            // One message for the file is enough, as without a room there is no rule to hold its
            // includes against.
            continue;
        }
        // A file given without text has no includes, but its folder has been checked by now.
        for (const std::string& include : QuotedIncludes(file.Text)) {
            if (const std::optional<std::string> why = broken(room, FolderOf(include))) {
                violations.push_back("src/" + file.Path + " includes \"" + include + "\": " + *why);
            }
        }
    }
    return violations;
}

}  // namespace quellon::layout
