// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/job_options.h"

#include <utility>

namespace quellon::cli {

namespace {

constexpr std::pair<const char*, QString JobDetails::*> kFields[] = {
    {"customer", &JobDetails::Customer},
    {"site", &JobDetails::Site},
    {"technician", &JobDetails::Technician},
    {"remarks", &JobDetails::Remarks}};

}  // namespace

QList<QCommandLineOption> JobOptions() {
    const auto text = [](const char* name, const char* description) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QStringLiteral("TEXT"));
    };
    return {text("customer", "the customer of the job"), text("site", "the site of the job"),
            text("technician", "who measured"), text("remarks", "remarks on the job")};
}

bool ReadJobOptions(const CommandLine& line, JobDetails& job) {
    bool any = false;
    for (const auto& [name, field] : kFields) {
        if (const auto value = line.Value(QString::fromLatin1(name))) {
            job.*field = *value;
            any = true;
        }
    }
    return any;
}

}  // namespace quellon::cli
