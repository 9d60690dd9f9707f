// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "app/report/report_dialogs.h"
#include "device/device_image.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"
#include "report/report_content.h"
#include "settings/ini_access.h"

namespace quellon {

class UserDialogs;

// Where the window's report finds the company (the settings file) and keeps
// the job of the data held.
struct WindowReportServices {
    const IniAccess* Ini = nullptr;
    UserDialogs* Dialogs = nullptr;
    ReportDialogs* Reports = nullptr;
    QString SettingsFile;
    std::function<JobDetails()> Job;
    std::function<void(const JobDetails&)> KeepJob;
};

// What the report shows: the data held, in the window's language and units.
struct WindowReportData {
    const DeviceImageArray* Image = nullptr;
    FlowSensorTables Tables;
    QString LanguageFile;
    UnitChoice Units;
    char DecimalSeparator = '.';
    std::vector<long long> Series;  // empty: every series
    ReportRange Range;
    QString SuggestedName;  // the PDF's name the save dialog suggests
};

// The report as the window makes it: the form (company and job filled in from
// what is kept), the company kept in the settings and the job with the data,
// then the PDF chosen in the save dialog, or the print dialog with its preview.
// Every way it ends is told in a message except a cancel.
void MakeWindowReport(const WindowReportServices& services, const WindowReportData& data);

}  // namespace quellon
