// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "device/device_image.h"
#include "files/atomic_file.h"
#include "series/value_options.h"

namespace quellon {

class LanguageTexts;

// Called after every record row with the image position reached.
using ExportProgress = std::function<void(std::size_t position)>;

// The whole CSV file for the image, as Windows-1252 bytes: one section per block
// that the block walker finds, every line ended by CR LF, empty for an image
// without blocks. Every cell is quoted and a quote inside it doubled, so a text
// holding quotes, ";" or line breaks stays in its cell. Texts come from the language file when they
// are first written in this export (the date separator once, at the start); a missing text is
// reported by the lookup once per export and its cells stay empty.
//
// A block whose records run past the image ends the file after its last whole
// record; DecodeRecord (record_cells.h) tells what the values of data the
// instrument never writes become.
std::string BuildCsv(const DeviceImageArray& image, const ValueOptions& options,
                     const LanguageTexts& texts, const ExportProgress& progress = {});

// The section of series `seriesNumber` (from 1) of that file, byte for byte as
// BuildCsv writes it, from its first header line to the empty line that ends it;
// empty when the image has no such series.
std::string BuildSeriesCsv(const DeviceImageArray& image, long long seriesNumber,
                           const ValueOptions& options, const LanguageTexts& texts);

// That section with only the records marked in `records` (one entry per record
// of the series; a record beyond its end is left out): the same heading lines,
// each record row as in the whole section, record numbers included. Empty when
// the image has no such series.
std::string BuildSeriesRangeCsv(const DeviceImageArray& image, long long seriesNumber,
                                const std::vector<bool>& records, const ValueOptions& options,
                                const LanguageTexts& texts);

// Writes the file atomically: an existing file is replaced only when the new one
// is complete, and is left as it was on any failure. "-" writes to standard output.
FileWriteResult WriteCsvFile(const QString& path, std::string_view csv);

// A decimal separator must not be a character that ends a cell or a line: not
// the quote, the cell separator ";", CR or LF.
bool IsUsableDecimalSeparator(char c);

// The Windows-1252 byte for a regional decimal separator (QLocale::decimalPoint());
// "." when it has none or has an unusable one.
char AnsiDecimalSeparator(const QString& decimalPoint);

}  // namespace quellon
