// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "sim/simulated_instrument.h"

namespace quellon {

struct SimOptions {
    FaultPlan Faults;
    int LineBaud = 0;    // 0: answer at once
    QString DataFile;    // empty: the built-in demo memory
    QString RequestLog;  // empty: none
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct SimOptionsResult {
    std::optional<SimOptions> Options;
    std::string Error;  // set when Options is empty
};

// Parses the simulator's arguments (without the program name).
SimOptionsResult ParseSimOptions(const std::vector<std::string>& args);

// The text of --help.
std::string SimHelpText();

}  // namespace quellon
