// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QList>

#include "archive/read_sidecar.h"
#include "cli/command_line.h"

namespace quellon::cli {

// The options --customer, --site, --technician and --remarks.
QList<QCommandLineOption> JobOptions();

// Puts the job options given on the command line into `job`; true when any was.
bool ReadJobOptions(const CommandLine& line, JobDetails& job);

}  // namespace quellon::cli
