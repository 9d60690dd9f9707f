// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_pdf.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdint>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include "report/report_pages.h"

namespace quellon {

// Chooses the locale's paper and turns report content into a PDF in memory. PaintReport fills the
// buffer, and WriteOutput gets the bytes only after painting has succeeded, so a failure there
// never reaches the output path.
QPageSize LocalePaperSize() {
    // glibc's paper of LC_PAPER, in millimetres; Qt has no word for it.
    constexpr long kLetterWidth = 216;
    // For this item glibc returns the number itself in place of a pointer to text.
    const auto width = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH));
    const QPageSize paper(width == kLetterWidth ? QPageSize::Letter : QPageSize::A4);
    return paper;
}

FileWriteResult WriteReportPdf(const QString& path, const ReportContent& content,
                               const QPageSize& paper) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(content.Title);
        pdf.setCreator(content.ProgramLine);
        // No margins here, as PaintReport keeps its own.
        pdf.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        if (PaintReport(pdf, content) == 0) {
            return {false, ReasonOfError(EIO)};
        }
    }
    return WriteOutput(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace quellon
