// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quellon::layout {

// One row of the rooms table: a folder under src/ and the rooms its files may
// include directly ("the core" already spelled out).
struct Room {
    std::string Name;
    std::vector<std::string> MayInclude;
    std::string MayIncludeText;  // the cell as written, for messages
};

// The rooms table of a guide, or what is wrong with it.
struct RoomsTable {
    std::vector<Room> Rooms;  // in the table's order, bottom room first
    std::vector<std::string> Errors;
};

// Reads the one markdown table whose heading is "room | holds | may include".
// A room's name is the first word of its cell; "may include" lists rooms
// (backticks allowed) separated by commas, "the core" (every room above the
// first row that names it) or "—" for none. A row may only name rooms above
// it, so includes can only run downward.
RoomsTable ParseRoomsTable(std::string_view markdown);

// For each room, every room its files may include: its own, those it names and,
// transitively, what those may include.
std::map<std::string, std::set<std::string>> IncludableRooms(const std::vector<Room>& rooms);

}  // namespace quellon::layout
