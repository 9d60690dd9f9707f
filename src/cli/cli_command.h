// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace quellon::cli {

// One subcommand of the command-line tool: its name, a one-line summary for the
// overview, and the function that runs it with the arguments after its name.
// The result is the process's exit status. A graphical command draws with the
// widget classes and runs with a widget application on the offscreen platform.
struct CliCommand {
    const char* Name;
    const char* Summary;
    int (*Run)(const QStringList& arguments);
    bool Graphical = false;
};

}  // namespace quellon::cli
