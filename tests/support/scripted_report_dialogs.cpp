// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_report_dialogs.h"

#include <QPrinter>

namespace quellon::test {

// Prints the report through a high-resolution QPrinter into the PDF file that PrintTo names.
// Without PrintTo it returns false and never calls paint; otherwise success means paint returned
// more than 0.
bool ScriptedReportDialogs::PrintReport(const QString& title,
                                        const std::function<int(QPrinter&)>& paint) {
    if (!PrintTo) {
        return false;  // the print dialog cancelled
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*PrintTo);
    return paint(printer) > 0;
}

}  // namespace quellon::test
