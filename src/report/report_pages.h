// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/report_content.h"

class QPagedPaintDevice;

namespace quellon {

// Paints the report on the pages of a PDF writer or a printer, in points
// whatever the device's resolution: the header, the job, each series on a page
// of its own (its fields, its plot as vector graphics, its statistics), then
// the appendix of records, a footer with "page n of m" and the program on every
// page. Returns the number of pages; 0 when the device could not be painted on.
int PaintReport(QPagedPaintDevice& device, const ReportContent& content);

}  // namespace quellon
