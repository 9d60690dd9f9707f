// SPDX-License-Identifier: GPL-3.0-or-later
// Every include under src/ runs downward as the rooms table of docs/HACKING.md
// says; the table is read from the guide, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "layout/include_check.h"
#include "layout/rooms_table.h"

namespace quellon::layout {
namespace {

namespace fs = std::filesystem;

// These tests hold the source tree against the rooms table in its guide. GuideTable reads and
// parses docs/HACKING.md, TreeFiles collects what lies under src/, and IncludeViolations brings
// the two together. A small guide written out below first tests the parser and the checker on
// known cases, so a fault in them shows apart from one in the tree. The tree is found through the
// environment variable QUELLON_SOURCE_DIR, which must be set for the IncludeRules tests.
fs::path SourceDir() {
    const char* dir = std::getenv("QUELLON_SOURCE_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path();
}

// A file that cannot be opened gives an empty text and no error, so callers check for the file or
// for the result.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RoomsTable GuideTable() {
    const fs::path guide = SourceDir() / "docs" / "HACKING.md";
    // An ASSERT cannot be used in a function that returns a value. Parsing goes on after a failure
    // here, and the empty text then yields a table with an error.
    EXPECT_TRUE(fs::is_regular_file(guide)) << guide << " (QUELLON_SOURCE_DIR)";
    return ParseRoomsTable(ReadText(guide));
}

// Every file under src/, sources with their text, in path order.
std::vector<SourceFile> TreeFiles() {
    const fs::path src = SourceDir() / "src";
    std::vector<SourceFile> files;
    // Throws if the folder is missing, which GoogleTest reports as a failure of the running test.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // generic_string writes slashes on every system, as room names and includes do.
        SourceFile file{fs::relative(entry.path(), src).generic_string(), {}};
        // Other files are listed without text: they too must lie in a room, but no includes are
        // read from them.
        if (IsSourceFile(file.Path)) {
            file.Text = ReadText(entry.path());
        }
        files.push_back(std::move(file));
    }
    // Directories are walked in no defined order; sorting keeps the messages in the same order
    // from run to run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.Path < b.Path; });
    return files;
}

std::string Lines(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) {
        text += m + "\n";
    }
    return text;
}

// The first table must be passed over because of its heading. The "top" row tests words after the
// name and "the core", and the last row a nested room that names only "top".
constexpr std::string_view kLittleGuide = R"(A guide with another table first.

| program | what it does |
|---|---|
| `x` | y |

| room | holds | may include |
|---|---|---|
| `base` | the bottom | — |
| `middle` | above it | `base` |
| `side` | beside it | `base` |
| `top` (of them all) | the top | the core |
| `app/window` | a window | `top` |
)";

TEST(RoomsTable, IncludesFollowTheRowsDownwardAndTransitively) {
    const RoomsTable table = ParseRoomsTable(kLittleGuide);
    ASSERT_TRUE(table.Errors.empty()) << Lines(table.Errors);
    // Must hold before Rooms[3] is read below.
    ASSERT_EQ(table.Rooms.size(), 5u);
    EXPECT_EQ(table.Rooms[3].Name, "top");
    // "the core" has been replaced by the three rooms above the row, in table order.
    EXPECT_EQ(table.Rooms[3].MayInclude, (std::vector<std::string>{"base", "middle", "side"}));

    struct Case {
        const char* Path;
        const char* Text;
        const char* Fault;  // what the one message names; nullptr: none
    };
    // The window may include base/b.h though its row names only "top", because top reaches base
    // through the core. The reverse, top including the window, is a fault. The second fault row
    // also checks blanks around the hash.
    const Case cases[] = {
        {"middle/m.cpp", "#include \"base/b.h\"\n#include <vector>\n", nullptr},
        {"top/t.cpp", "#include \"side/s.h\"\n", nullptr},
        {"app/window/w.cpp", "#include \"base/b.h\"\n", nullptr},
        {"app/window/w.cpp", "#include \"app/window/w.h\"\n", nullptr},
        {"base/b.cpp", "#include \"middle/m.h\"\n", "room base may include no other room"},
        {"middle/m.cpp", "  #  include \"side/s.h\"\n",
         "room middle may include base and what those"},
        {"top/t.cpp", "#include \"app/window/w.h\"\n", "not app/window"},
        {"middle/m.cpp", "#include \"m.h\"\n", "path from src/"},
        {"elsewhere/e.cpp", "#include \"base/b.h\"\n", "no room of the table"},
    };
    for (const Case& c : cases) {
        // Each case is checked as a tree of a single file, so every message belongs to it.
        const std::vector<std::string> faults = IncludeViolations(table.Rooms, {{c.Path, c.Text}});
        if (c.Fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << c.Path << ":\n" << Lines(faults);
        } else {
            // Exactly one message: an include that breaks a rule must not be reported under a
            // second rule as well.
            ASSERT_EQ(faults.size(), 1u) << c.Path << ": " << c.Text;
            EXPECT_NE(faults[0].find("src/" + std::string(c.Path)), std::string::npos) << faults[0];
            EXPECT_NE(faults[0].find(c.Fault), std::string::npos) << faults[0];
        }
    }
}

TEST(RoomsTable, RefusesATableThatCannotBeFollowed) {
    const std::string heading = "| room | holds | may include |\n|---|---|---|\n";
    // In turn: no rooms table, two of them, a room named before its own row, a room with no row, a
    // core with nothing above it, a name used twice (once in backticks) and a row of two cells.
    const std::string cases[] = {
        "no table at all\n",
        heading + "| a | x | — |\n\n" + heading + "| b | y | — |\n",
        heading + "| a | x | `b` |\n| b | y | — |\n",
        heading + "| a | x | `nowhere` |\n",
        heading + "| a | x | the core |\n",
        heading + "| a | x | — |\n| `a` | again | — |\n",
        heading + "| a | x |\n",
    };
    for (const std::string& guide : cases) {
        EXPECT_FALSE(ParseRoomsTable(guide).Errors.empty()) << guide;
    }
}

TEST(IncludeRules, TheGuideHoldsOneRoomsTable) {
    const RoomsTable table = GuideTable();
    EXPECT_TRUE(table.Errors.empty()) << Lines(table.Errors);
    // A heading without rows parses without errors, so emptiness has to be checked separately.
    EXPECT_FALSE(table.Rooms.empty());
}

TEST(IncludeRules, EveryRoomOfTheTableIsAFolderOfSrc) {
    // The loop keeps the whole temporary table alive because Rooms is a direct member of it. A
    // function returning a reference into the table would not give that guarantee.
    for (const Room& room : GuideTable().Rooms) {
        EXPECT_TRUE(fs::is_directory(SourceDir() / "src" / room.Name))
            << "docs/HACKING.md names room " << room.Name << ", which src/ lacks";
    }
}

TEST(IncludeRules, EveryFileLiesInARoomAndIncludesOnlyWhatItsRoomMay) {
    const RoomsTable table = GuideTable();
    // Stops here, as with a faulty table a large part of the tree could be reported for no reason
    // of its own.
    ASSERT_TRUE(table.Errors.empty()) << Lines(table.Errors);
    const std::vector<SourceFile> files = TreeFiles();
    // An empty list would pass the check below without having checked anything.
    ASSERT_FALSE(files.empty()) << SourceDir() / "src";
    const std::vector<std::string> faults = IncludeViolations(table.Rooms, files);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST(IncludeRules, TheTopOfAppHoldsOnlyTheProgramsMain) {
    const fs::path app = SourceDir() / "src" / "app";
    ASSERT_TRUE(fs::is_directory(app)) << app;
    // Looks at this one level only; the rooms below src/app are folders and are passed over.
    for (const fs::directory_entry& entry : fs::directory_iterator(app)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory()) {
            EXPECT_TRUE(name == "main.cpp" || name == "CMakeLists.txt")
                << "src/app/" << name << ": a window's files belong in a room under src/app";
        }
    }
}

}  // namespace
}  // namespace quellon::layout
