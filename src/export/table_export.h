// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "device/device_image.h"
#include "export/csv_export.h"

namespace quellon {

class LanguageTexts;

// One series of a table export and the records of it that go in.
struct TableSeries {
    long long Number = 0;
    std::vector<bool> Records;  // one entry per record; empty: every record
};

// A CSV file for analysis tools, beside the byte-exact export: UTF-8, cells
// separated by "," (quoted where they hold one, a quote or a line break), one
// heading line, then one line per record of the series given (every series
// when none is): "series", "measuring_point", "record" (from 1, as in its
// section), "moment" (ISO 8601 on the instrument's clock, empty without a
// calendar moment), then one column per channel titled with its unit,
// "Flow [l/min]", in the units of `options`. Numbers are the export's with a
// point as decimal separator whatever the locale; a value the export marks as
// out of range, and the speed of an invalid flow, is an empty cell. Series with
// different channels share the columns they have alike.
std::string BuildTableCsv(const DeviceImageArray& image, std::vector<TableSeries> series,
                          const ValueOptions& options, const LanguageTexts& texts);

}  // namespace quellon
