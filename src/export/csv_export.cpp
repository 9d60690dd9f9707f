#include "export/csv_export.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "device/measurement_block.h"
#include "export/flow_model.h"
#include "export/number_forms.h"
#include "export/unit_conversions.h"
#include "export/value_decoding.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBelowRange = "\xAB\xAB\xAB";  // «««
constexpr std::string_view kAboveRange = "\xBB\xBB\xBB";  // »»»

enum Channel : std::uint8_t {
    kFrequency = 0x01,
    kFlow = 0x02,
    kPt1000 = 0x04,
    kPt100 = 0x08,
    kCurrent020 = 0x10,
    kCurrent420 = 0x20,
    kVoltage = 0x40,
    kPressure = 0x80,
};

// Position k (from 1) holds the channel of the k-th value of a record.
using ColumnTypes = std::array<std::uint8_t, 9>;

// Writes one CSV file into a byte string.
class CsvWriter {
public:
    CsvWriter(const DeviceImageArray& image, const CsvExportOptions& options,
              const LanguageTexts& texts)
        : image_(image), options_(options), texts_(texts) {}

    std::string Run(const ExportProgress& progress);

private:
    std::string Csv(std::string_view key) { return Text("csv", key); }
    std::string System(std::string_view key) { return Text("system", key); }
    std::string Text(std::string_view section, std::string_view key);

    // A quoted cell; `separated` appends the ";" that follows it.
    void Cell(std::string_view text, bool separated = true) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        if (separated) {
            out_ += ';';
        }
    }
    void EndLine() { out_ += kCrLf; }
    std::string Fixed(double value) const {
        return FixedThreeDecimals(value, options_.DecimalSeparator);
    }
    double ValueAt(std::size_t p) const {
        return DecodeSingle(image_[p], image_[p + 1], image_[p + 2], image_[p + 3]);
    }

    void WriteHeaderLines(const MeasurementBlock& block);
    ColumnTypes WriteTitleRow(std::uint8_t channelMask);
    void WriteUnitRow(const MeasurementBlock& block, const ColumnTypes& columns);
    void WriteRecordRow(const MeasurementBlock& block, const ColumnTypes& columns,
                        std::size_t index);
    void WriteValueCells(const MeasurementBlock& block, std::uint8_t channel, std::size_t p,
                         bool lastOfRecord);
    void WriteFlowCells(const MeasurementBlock& block, std::size_t p, bool lastOfRecord);

    const DeviceImageArray& image_;
    const CsvExportOptions& options_;
    const LanguageTexts& texts_;
    // Texts looked up in this export, missing ones included. The export runs
    // without a break, so the language cannot change in between.
    std::map<std::pair<std::string, std::string>, std::string, std::less<>> found_;
    std::string dateSeparator_;
    long long blockNumber_ = 0;
    std::string out_;
};

std::string CsvWriter::Text(std::string_view section, std::string_view key) {
    std::pair<std::string, std::string> id{section, key};
    if (const auto it = found_.find(id); it != found_.end()) {
        return it->second;
    }
    // A missing text is reported once per export, not once per block: a damaged
    // image can hold thousands of blocks.
    std::string text = texts_.Text(section, key);
    found_.emplace(std::move(id), text);
    return text;
}

std::string CsvWriter::Run(const ExportProgress& progress) {
    dateSeparator_ = System("date_sep");
    BlockWalker walker(image_);
    while (const auto block = walker.Next()) {
        ++blockNumber_;
        WriteHeaderLines(*block);
        const ColumnTypes columns = WriteTitleRow(block->ChannelMask);
        WriteUnitRow(*block, columns);
        for (std::size_t r = 0; r < block->RecordCount; ++r) {
            WriteRecordRow(*block, columns, r);
            if (progress) {
                progress(block->RecordPosition(r + 1));
            }
        }
        EndLine();
    }
    return std::move(out_);
}

void CsvWriter::WriteHeaderLines(const MeasurementBlock& block) {
    Cell(" ");
    Cell(" ");
    Cell(" ");
    Cell(Csv("header"), false);
    EndLine();
    Cell(" ", false);
    EndLine();
    Cell(Csv("messstelle"));
    out_ += ';';
    Cell("'" + block.MeasuringPoint, false);
    EndLine();

    if ((block.ChannelMask & kFlow) != 0) {
        Cell(Csv("sensor"));
        out_ += ';';
        Cell(Csv(NumberedKey("sensor", block.SensorCode)), false);
        EndLine();
        Cell(Csv("bereich"));
        out_ += ';';
        Cell("'" + Csv(NumberedKey("bereich", block.SensorCode)), false);
        EndLine();
        Cell(Csv("durchmesser"));
        out_ += ';';
        Cell("'" + SignedNumberForm(block.PipeDiameter));
        Cell(Csv("dm_unit"), false);
        EndLine();
        const int concentration = block.GlycolByte % 128;
        Cell(Csv("glykol"));
        out_ += ';';
        Cell(SignedNumberForm(concentration));
        if (concentration != 0) {
            Cell(Csv("gly_unit"));
            Cell(Csv(NumberedKey("glykoltyp", block.GlycolByte > 127 ? 1 : 0)), false);
        } else {
            Cell(Csv("gly_unit"), false);
        }
        EndLine();
    }
    Cell(" ", false);
    EndLine();
}

ColumnTypes CsvWriter::WriteTitleRow(std::uint8_t channelMask) {
    Cell(Csv("messung"));
    Cell(Csv("index"));
    Cell(Csv("datum"));
    Cell(Csv("zeit"));
    ColumnTypes columns{};
    std::size_t position = 1;
    for (int bit = 0; bit < 8; ++bit) {
        const auto channel = static_cast<std::uint8_t>(1u << bit);
        if ((channelMask & channel) == 0) {
            continue;
        }
        columns[position++] = channel;
        switch (channel) {
            case kFrequency:
                Cell(Csv("frequenz"));
                break;
            case kFlow:
                Cell(Csv("fluss"));
                Cell(Csv("speed"));
                break;
            case kPt1000:
                Cell(Csv("pt1000"));
                break;
            case kPt100:
                Cell(Csv("pt100"));
                break;
            case kCurrent020:
                Cell(Csv("mA020"));
                break;
            case kCurrent420:
                Cell(Csv("ma420"));
                break;
            case kVoltage:
                Cell(Csv("V010"));
                break;
            default:
                Cell(Csv("pressure"));
                break;
        }
    }
    EndLine();
    return columns;
}

void CsvWriter::WriteUnitRow(const MeasurementBlock& block, const ColumnTypes& columns) {
    out_ += R"("";"";"";"";)";
    // Always five unit groups, whatever the number of channels.
    for (std::size_t position = 1; position <= 5; ++position) {
        switch (columns[position]) {
            case 0:
                Cell("");
                break;
            case kFrequency:
                Cell(Csv("unit_f"));
                break;
            case kFlow:
                Cell(System(NumberedKey("flows", options_.Units.Flow)));
                Cell(System(NumberedKey("speeds", options_.Units.Speed)));
                break;
            case kPt1000:
            case kPt100:
                Cell(System(NumberedKey("temps", options_.Units.Temperature)));
                break;
            case kCurrent020:
            case kCurrent420:
                Cell("'" + block.CurrentUnitText);
                break;
            case kVoltage:
                Cell("'" + block.VoltageUnitText);
                break;
            default:
                Cell(System(NumberedKey("pressures", options_.Units.Pressure)));
                break;
        }
    }
    EndLine();
}

void CsvWriter::WriteRecordRow(const MeasurementBlock& block, const ColumnTypes& columns,
                               std::size_t index) {
    std::size_t p = block.RecordPosition(index);
    const RecordTimeStamp t =
        UnpackTimeStamp(image_[p], image_[p + 1], image_[p + 2], image_[p + 3]);
    p += kTimeStampBytes;

    Cell(PaddedNumber(blockNumber_, 4));
    Cell(PaddedNumber(static_cast<long long>(index) + 1, 4));
    Cell(PaddedNumber(t.Day, 2) + dateSeparator_ + PaddedNumber(t.Month, 2) + dateSeparator_ +
         "20" + PaddedNumber(t.Year - 2000, 2));
    Cell(PaddedNumber(t.Hour, 2) + ":" + PaddedNumber(t.Minute, 2) + ":" +
         PaddedNumber(t.Second, 2));
    for (std::size_t position = 1; position <= block.ValueCount; ++position, p += kValueBytes) {
        // Values beyond the eighth belong to no channel.
        const std::uint8_t channel = position < columns.size() ? columns[position] : 0;
        WriteValueCells(block, channel, p, position == block.ValueCount);
    }
    EndLine();
}

void CsvWriter::WriteValueCells(const MeasurementBlock& block, std::uint8_t channel, std::size_t p,
                                bool lastOfRecord) {
    if (channel == 0) {
        return;
    }
    const double v = ValueAt(p);
    switch (channel) {
        case kFlow:
            WriteFlowCells(block, p, lastOfRecord);
            break;
        case kPressure:
            if (v < 4) {
                Cell(kBelowRange);
            } else if (v > 20) {
                Cell(kAboveRange);
            } else {
                Cell(Fixed(ConvertPressureUnit(v, options_.Units.Pressure)));
            }
            break;
        case kPt1000:
        case kPt100:
            if (v < 0) {
                Cell(kBelowRange);
            } else if (v > 100) {
                Cell(kAboveRange);
            } else {
                Cell(Fixed(RoundToTenths(ConvertTemperatureUnit(v, options_.Units.Temperature))));
            }
            break;
        default:
            Cell(Fixed(RoundToHundredths(v)));
            break;
    }
}

void CsvWriter::WriteFlowCells(const MeasurementBlock& block, std::size_t p, bool lastOfRecord) {
    // The medium temperature is the value stored right after the flow value; it is
    // read again as the next column's own value.
    if (!lastOfRecord) {
        const std::size_t code = block.SensorCode;
        const int row =
            code < options_.Tables.SensorRow.size() ? options_.Tables.SensorRow[code] : -1;
        const FlowResult flow = ComputeFlow(ValueAt(p), ValueAt(p + kValueBytes), block.GlycolByte,
                                            row, options_.Tables);
        if (flow.VolumeFlow != kInvalidFlow) {
            const double r = RoundToHundredths(
                ConvertFlowUnit(flow.VolumeFlow, flow.MassFlow, options_.Units.Flow));
            const double s = RoundToHundredths(
                ComputeFlowSpeed(flow.VolumeFlow, block.PipeDiameter, options_.Units.Speed));
            if (std::isfinite(r) && std::isfinite(s)) {
                Cell(Fixed(r));
                Cell(Fixed(s));
                return;
            }
        }
    }
    Cell(kBelowRange);
    Cell(Fixed(0));
}

}  // namespace

std::string BuildCsv(const DeviceImageArray& image, const CsvExportOptions& options,
                     const LanguageTexts& texts, const ExportProgress& progress) {
    return CsvWriter(image, options, texts).Run(progress);
}

FileWriteResult WriteCsvFile(const QString& path, std::string_view csv) {
    return WriteFileAtomically(path, csv);
}

char AnsiDecimalSeparator(const QString& decimalPoint) {
    const std::string ansi = UnicodeToAnsi(decimalPoint.left(1));
    return ansi.size() == 1 && ansi[0] != '?' ? ansi[0] : '.';
}

}  // namespace quellon
