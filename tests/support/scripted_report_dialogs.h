// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "app/report/report_dialogs.h"

namespace quellon::test {

// Answers the report form from a script and prints to a PDF file through
// Qt's printer, as the print dialog would on a PDF printer.
class ScriptedReportDialogs : public ReportDialogs {
public:
    std::optional<ReportForm> AskReportForm(const ReportFormTexts& texts,
                                            const ReportForm& initial) override {
        ShownTexts.push_back(texts);
        Initial.push_back(initial);
        return Form;
    }

    bool PrintReport(const QString& title, const std::function<int(QPrinter&)>& paint) override;

    std::optional<ReportForm> Form;  // nullopt: the form is cancelled
    std::optional<QString> PrintTo;  // nullopt: the print dialog is cancelled
    std::vector<ReportFormTexts> ShownTexts;
    std::vector<ReportForm> Initial;  // what the form showed each time
};

}  // namespace quellon::test
