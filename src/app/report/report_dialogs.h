// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "archive/read_sidecar.h"
#include "report/company_header.h"

class QPrinter;

namespace quellon {

// What the report form gives: the company's header, the job, whether the
// records are appended, and where the report goes.
struct ReportForm {
    enum class Output { Pdf, Print };
    CompanyHeader Company;
    JobDetails Job;
    bool Records = false;
    Output Destination = Output::Pdf;
};

// The form's texts in the user's language.
struct ReportFormTexts {
    QString Title, Company, CompanyName, Address, Job, Customer, Site, Technician, Remarks,
        WithRecords, Pdf, Print;
};

// The report's own dialogs, beside the message boxes and file dialogs of
// UserDialogs: the form for the job and the print dialog with its preview. The
// window shows Qt's; tests answer from a script and print to a PDF file.
class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;

    // The form, filled in from `initial`; nullopt when the user cancels.
    virtual std::optional<ReportForm> AskReportForm(const ReportFormTexts& texts,
                                                    const ReportForm& initial) = 0;

    // Lets the user choose a printer, look at the pages and print them;
    // `paint` paints the report on the printer and returns its number of pages
    // (0 when it could not). False when the user cancels or painting failed.
    virtual bool PrintReport(const QString& title, const std::function<int(QPrinter&)>& paint) = 0;
};

}  // namespace quellon
