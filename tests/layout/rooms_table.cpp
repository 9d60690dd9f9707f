// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/rooms_table.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace quellon::layout {

namespace {

// Turns the one rooms table of a markdown text into rooms with the names each may include, and
// works out from these what each room reaches. Tables picks out the runs of table lines,
// ParseRoomsTable chooses the one with the right heading, and TableReader takes its rows from top
// to bottom. That order matters, because a row may name only rooms already read; IncludableRooms
// then needs just one pass over them. Faults are gathered as messages in the result and do not
// stop the reading.
constexpr std::string_view kTheCore = "the core";
// An em dash, compared with the whole cell. A plain hyphen would be taken for a room's name and
// reported as an error.
constexpr std::string_view kNone = "—";

std::string_view Trimmed(std::string_view text) {
    // The carriage return is among the blanks so that a guide with Windows line ends reads the
    // same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  a b " first is 2 and the last other character is at 4, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string WithoutBackticks(std::string_view text) {
    std::string out(Trimmed(text));
    std::erase(out, '`');
    return out;
}

// Gives at least one piece, even for an empty text, so front() on the result is valid. Two
// separators in a row give an empty piece between them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The cells of a table line "| a | b |".
std::vector<std::string_view> Cells(std::string_view line) {
    line = Trimmed(line);
    // Relies on the line starting with a pipe: Tables keeps only such lines, and removing a prefix
    // from an empty view is undefined.
    line.remove_prefix(1);
    // A closing pipe left in place would add an empty last cell and upset the count of three.
    if (line.ends_with('|')) {
        line.remove_suffix(1);
    }
    std::vector<std::string_view> cells = Split(line, '|');
    for (std::string_view& cell : cells) {
        cell = Trimmed(cell);
    }
    return cells;
}

// The markdown tables of a text, each as its lines.
std::vector<std::vector<std::string_view>> Tables(std::string_view markdown) {
    std::vector<std::vector<std::string_view>> tables;
    bool inTable = false;
    for (const std::string_view line : Split(markdown, '\n')) {
        const bool tableLine = Trimmed(line).starts_with('|');
        // A new table starts only where the line before was not a table line, so a blank line
        // parts two tables and none is ever empty.
        if (tableLine && !inTable) {
            tables.emplace_back();
        }
        if (tableLine) {
            tables.back().push_back(line);
        }
        inTable = tableLine;
    }
    return tables;
}

bool IsRoomsHeading(std::string_view line) {
    const std::vector<std::string_view> cells = Cells(line);
    // Wording, case and order must match exactly; anything else is some other table.
    return cells == std::vector<std::string_view>{"room", "holds", "may include"};
}

// Reads rows in the order of the table. A row with a wrong cell count or a bad name is left out,
// so later rows that name it are reported too.
class TableReader {
public:
    void Row(std::string_view line) {
        const std::vector<std::string_view> cells = Cells(line);
        if (cells.size() != 3) {
            Error(line, "a row has three cells");
            return;
        }
        Room room;
        // Only the first word counts: "`top` (of them all)" becomes "top".
        room.Name = WithoutBackticks(Split(cells[0], ' ').front());
        room.MayIncludeText = WithoutBackticks(cells[2]);
        if (room.Name.empty() || Index(room.Name)) {
            Error(line, "each row names a room of its own");
            return;
        }
        if (cells[2] != kNone) {
            for (const std::string_view entry : Split(cells[2], ',')) {
                AddIncluded(line, WithoutBackticks(entry), room.MayInclude);
            }
        }
        // Added after its own list is read, so a room cannot name itself and is not part of a core
        // it names.
        table_.Rooms.push_back(std::move(room));
    }

    // Moves the table out, so it can be called only on a reader that is given up.
    RoomsTable Result() && { return std::move(table_); }

private:
    void Error(std::string_view line, std::string_view rule) {
        table_.Errors.push_back(std::string(rule) + ": " + std::string(Trimmed(line)));
    }

    // Callers test whether a value is present, not the value itself, so the first row with index 0
    // counts as found.
    std::optional<std::size_t> Index(const std::string& name) const {
        const auto it = std::find_if(table_.Rooms.begin(), table_.Rooms.end(),
                                     [&](const Room& r) { return r.Name == name; });
        if (it == table_.Rooms.end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(it - table_.Rooms.begin());
    }

    void AddIncluded(std::string_view line, const std::string& entry,
                     std::vector<std::string>& mayInclude) {
        if (entry == kTheCore) {
            if (!core_) {
                // Set once, by the first row that names the core. If that is the fourth row the
                // core is the first three rooms, and a fifth row naming it gets the same three.
                core_ = table_.Rooms.size();
            }
            // The value stays 0 from then on, so each later row naming the core is reported as
            // well, and the loop below adds nothing.
            if (*core_ == 0) {
                Error(line, "the core is the rooms above the first row that names it");
            }
            for (std::size_t i = 0; i < *core_; ++i) {
                mayInclude.push_back(table_.Rooms[i].Name);
            }
        } else if (Index(entry)) {
            mayInclude.push_back(entry);
        } else {
            Error(line, "a row names only rooms above it, not \"" + entry + "\"");
        }
    }

    RoomsTable table_;
    std::optional<std::size_t> core_;  // rows before the first that names the core
};

}  // namespace

RoomsTable ParseRoomsTable(std::string_view markdown) {
    std::vector<std::vector<std::string_view>> roomsTables;
    for (const std::vector<std::string_view>& table : Tables(markdown)) {
        if (IsRoomsHeading(table.front())) {
            roomsTables.push_back(table);
        }
    }
    // With two such tables it would be unclear which one rules, so neither is read.
    if (roomsTables.size() != 1) {
        return {{},
                {"the guide holds exactly one table headed \"room | holds | may include\", not " +
                 std::to_string(roomsTables.size())}};
    }
    TableReader reader;
    // A table without rows skips the loop and gives no rooms and no error.
    const std::vector<std::string_view>& lines = roomsTables.front();
    // The heading, the line under it, then the rows.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        reader.Row(lines[i]);
    }
    return std::move(reader).Result();
}

// Each room gets itself and all that the rooms it names can reach. In a table where middle names
// base and top names middle, top reaches all three.
std::map<std::string, std::set<std::string>> IncludableRooms(const std::vector<Room>& rooms) {
    std::map<std::string, std::set<std::string>> includable;
    // Every row names only rooms above it, so theirs are complete by then.
    for (const Room& room : rooms) {
        // This reference stays valid while other keys are looked up or added below, as a std::map
        // does not move its entries.
        std::set<std::string>& reach = includable[room.Name];
        reach.insert(room.Name);
        for (const std::string& named : room.MayInclude) {
            const std::set<std::string>& below = includable[named];
            reach.insert(below.begin(), below.end());
        }
    }
    return includable;
}

}  // namespace quellon::layout
