// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The subcommands; each lives in its own command_<name>.cpp.
namespace quellon::cli {

int RunPorts(const QStringList& arguments);
int RunRead(const QStringList& arguments);
int RunSetClock(const QStringList& arguments);
int RunExport(const QStringList& arguments);
int RunSeries(const QStringList& arguments);
int RunPlot(const QStringList& arguments);
int RunReads(const QStringList& arguments);
int RunReport(const QStringList& arguments);

}  // namespace quellon::cli
