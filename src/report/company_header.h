// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "settings/ini_access.h"

namespace quellon {

// The technician's company at the head of every report: its name and up to
// three address lines, kept in the user's settings file (section "REPORT",
// keys "company" and "address 1" to "address 3"), entered once.
struct CompanyHeader {
    QString Name;
    QStringList Address;  // at most kCompanyAddressLines, empty lines left out

    friend bool operator==(const CompanyHeader&, const CompanyHeader&) = default;
};

inline constexpr int kCompanyAddressLines = 3;

// The header as the settings file holds it; the keys are optional and read
// without a message.
CompanyHeader LoadCompanyHeader(const QString& settingsFile);

// Writes the header's keys (an empty key for a missing line).
void SaveCompanyHeader(const IniAccess& ini, const QString& settingsFile,
                       const CompanyHeader& company);

}  // namespace quellon
