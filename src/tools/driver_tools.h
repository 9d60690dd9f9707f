// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include <QString>

namespace quellon {

class LanguageTexts;
class UserDialogs;

// One of the two adapter setup tools of the Help menu: the question asked first,
// the program beside this one, and the texts for a missing program and a failed
// start (all keys of section "usb").
struct DriverTool {
    std::string_view QuestionKey;
    std::string_view ProgramName;
    std::string_view MissingKey;
    std::string_view StartFailedKey;
};

inline constexpr std::array<DriverTool, 2> kDriverTools{{
    {"install", "ftdi_driver", "not_found", "setup_error"},
    {"clean", "FTClean", "not_found1", "setup_error1"},
}};
inline constexpr const DriverTool& kDriverInstaller = kDriverTools[0];  // mnu_ftdi
inline constexpr const DriverTool& kDriverCleaner = kDriverTools[1];    // mnu_ftdi_clean

// Starts a program in a new process without waiting for it; the new process's
// id, or 0 when nothing was started.
using ProgramStarter = std::function<qint64(const QString& program, const QString& workingFolder)>;

// The real starter.
qint64 StartDetachedProgram(const QString& program, const QString& workingFolder);

enum class DriverToolResult { Declined, Missing, StartFailed, Started };

// Asks whether to run the tool, then starts programFolder + "/" + its program
// without waiting. A missing program or a failed start is reported with the
// tool's text; the tool's own work is none of this program's business.
DriverToolResult RunDriverTool(const DriverTool& tool, const QString& programFolder,
                               const LanguageTexts& texts, UserDialogs& dialogs,
                               const ProgramStarter& start = StartDetachedProgram);

}  // namespace quellon
