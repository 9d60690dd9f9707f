// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/company_header.h"

#include "settings/ansi_text.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

constexpr const char* kSection = "REPORT";

QString Quiet(const QString& file, const std::string& key) {
    const std::optional<std::string> value = ReadIniStringQuietly(file, kSection, key);
    return value ? AnsiToUnicode(*value) : QString();
}

}  // namespace

CompanyHeader LoadCompanyHeader(const QString& settingsFile) {
    CompanyHeader company;
    company.Name = Quiet(settingsFile, "company");
    for (int i = 1; i <= kCompanyAddressLines; ++i) {
        const QString line = Quiet(settingsFile, NumberedKey("address", i));
        if (!line.isEmpty()) {
            company.Address << line;
        }
    }
    return company;
}

void SaveCompanyHeader(const IniAccess& ini, const QString& settingsFile,
                       const CompanyHeader& company) {
    // Settings are Windows-1252 lines: a line break would start another key.
    const auto line = [](const QString& text) { return UnicodeToAnsi(text.simplified()); };
    ini.WriteIniString(settingsFile, kSection, "company", line(company.Name));
    for (int i = 1; i <= kCompanyAddressLines; ++i) {
        const qsizetype index = i - 1;
        ini.WriteIniString(
            settingsFile, kSection, NumberedKey("address", i),
            line(index < company.Address.size() ? company.Address[index] : QString()));
    }
}

}  // namespace quellon
