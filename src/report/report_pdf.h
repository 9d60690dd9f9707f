// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageSize>
#include <QString>

#include "files/atomic_file.h"
#include "report/report_content.h"

namespace quellon {

// The paper of the user's locale (LC_PAPER): US Letter where it is 216 mm
// wide, A4 everywhere else.
QPageSize LocalePaperSize();

// Writes the report as a PDF document on `paper`, fonts embedded, texts
// selectable. The file is replaced only when the whole document is written;
// "-" writes to standard output.
FileWriteResult WriteReportPdf(const QString& path, const ReportContent& content,
                               const QPageSize& paper);

}  // namespace quellon
