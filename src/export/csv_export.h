#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "device/device_image.h"
#include "export/atomic_file.h"
#include "export/flow_sensor_tables.h"

namespace quellon {

class LanguageTexts;

// The selections of the four unit lists (indices as the lists hold them).
struct UnitChoice {
    int Flow = 0;
    int Temperature = 0;
    int Speed = 0;
    int Pressure = 0;
};

struct CsvExportOptions {
    UnitChoice Units;
    char DecimalSeparator = '.';  // Windows-1252 byte of the regional separator
    FlowSensorTables Tables = StandardFlowSensorTables();
};

// Called after every record row with the image position reached.
using ExportProgress = std::function<void(std::size_t position)>;

// The whole CSV file for the image, as Windows-1252 bytes: one section per block
// that the block walker finds, every line ended by CR LF, empty for an image
// without blocks. Texts come from the language file when they are first written
// in this export (the date separator once, at the start); a missing text is
// reported by the lookup once per export and its cells stay empty.
//
// Outcomes for data the instrument never writes:
// - a block whose records run past the image ends the file after its last whole
//   record;
// - values beyond the eighth of a record are read past and get no column;
// - a flow value that is the last value of its record has no medium temperature
//   inside the record: it is written as below range ("«««") with speed 0.000;
// - a sensor code without a row of the flow tables (0, or above 11) and a flow
//   the model cannot compute make the flow invalid in the same way;
// - a pipe diameter of 0 gives the speed 0.000.
std::string BuildCsv(const DeviceImageArray& image, const CsvExportOptions& options,
                     const LanguageTexts& texts, const ExportProgress& progress = {});

// Writes the file atomically: an existing file is replaced only when the new one
// is complete, and is left as it was on any failure.
FileWriteResult WriteCsvFile(const QString& path, std::string_view csv);

// The Windows-1252 byte for a regional decimal separator (QLocale::decimalPoint());
// "." when it has none.
char AnsiDecimalSeparator(const QString& decimalPoint);

}  // namespace quellon
