// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/csv_export.h"

#include <optional>
#include <utility>

#include "device/measurement_block.h"
#include "series/cached_texts.h"
#include "series/number_forms.h"
#include "series/record_cells.h"
#include "series/sensor_texts.h"
#include "settings/ansi_text.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBelowRange = "\xAB\xAB\xAB";  // «««
constexpr std::string_view kAboveRange = "\xBB\xBB\xBB";  // »»»

// Writes one CSV file into a byte string.
class CsvWriter {
public:
    CsvWriter(const DeviceImageArray& image, const ValueOptions& options,
              const LanguageTexts& texts)
        : image_(image), options_(options), texts_(texts) {}

    // Every block's section, or only the one of series `onlySeries` (from 1),
    // with only the records marked in `onlyRecords` when given.
    std::string Run(const ExportProgress& progress, std::optional<long long> onlySeries = {},
                    const std::vector<bool>* onlyRecords = nullptr);

private:
    const std::string& Csv(std::string_view key) { return texts_.Csv(key); }
    const std::string& System(std::string_view key) { return texts_.System(key); }

    // A quoted cell; `separated` appends the ";" that follows it. A quote inside
    // is doubled, so any text stays in its cell.
    void Cell(std::string_view text, bool separated = true) {
        out_ += '"';
        for (const char c : text) {
            if (c == '"') {
                out_ += '"';
            }
            out_ += c;
        }
        out_ += '"';
        if (separated) {
            out_ += ';';
        }
    }
    void EndLine() { out_ += kCrLf; }
    std::string Fixed(double value) const {
        return FixedThreeDecimals(value, options_.DecimalSeparator);
    }

    void WriteSection(const MeasurementBlock& block, const ExportProgress& progress);
    void WriteHeaderLines(const MeasurementBlock& block);
    void WriteTitleRow(const ColumnTypes& columns);
    void WriteUnitRow(const MeasurementBlock& block, const ColumnTypes& columns);
    void WriteUnitCell(ValueColumn column, const MeasurementBlock& block);
    void WriteRecordRow(const MeasurementBlock& block, const ColumnTypes& columns,
                        std::size_t index);

    const DeviceImageArray& image_;
    const ValueOptions& options_;
    CachedTexts texts_;
    std::string dateSeparator_;
    long long blockNumber_ = 0;
    const std::vector<bool>* onlyRecords_ = nullptr;
    std::string out_;
};

std::string CsvWriter::Run(const ExportProgress& progress, std::optional<long long> onlySeries,
                           const std::vector<bool>* onlyRecords) {
    dateSeparator_ = System("date_sep");
    onlyRecords_ = onlyRecords;
    BlockWalker walker(image_);
    while (const auto block = walker.Next()) {
        ++blockNumber_;
        if (!onlySeries || *onlySeries == blockNumber_) {
            WriteSection(*block, progress);
        }
    }
    return std::move(out_);
}

void CsvWriter::WriteSection(const MeasurementBlock& block, const ExportProgress& progress) {
    WriteHeaderLines(block);
    const ColumnTypes columns = BlockColumns(block.ChannelMask);
    WriteTitleRow(columns);
    WriteUnitRow(block, columns);
    for (std::size_t r = 0; r < block.RecordCount; ++r) {
        if (onlyRecords_ != nullptr && (r >= onlyRecords_->size() || !(*onlyRecords_)[r])) {
            continue;
        }
        WriteRecordRow(block, columns, r);
        if (progress) {
            progress(block.RecordPosition(r + 1));
        }
    }
    EndLine();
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

    if ((block.ChannelMask & FlowChannel) != 0) {
        Cell(Csv("sensor"));
        out_ += ';';
        Cell(SensorText(block.SensorCode, texts_), false);
        EndLine();
        Cell(Csv("bereich"));
        out_ += ';';
        Cell("'" + SensorRangeText(block.SensorCode, texts_), false);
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

void CsvWriter::WriteTitleRow(const ColumnTypes& columns) {
    Cell(Csv("messung"));
    Cell(Csv("index"));
    Cell(Csv("datum"));
    Cell(Csv("zeit"));
    for (std::size_t position = 1; position < columns.size() && columns[position] != 0;
         ++position) {
        Cell(Csv(ColumnTitleKey({columns[position], false})));
        if (columns[position] == FlowChannel) {
            Cell(Csv(ColumnTitleKey({FlowChannel, true})));
        }
    }
    EndLine();
}

void CsvWriter::WriteUnitRow(const MeasurementBlock& block, const ColumnTypes& columns) {
    out_ += R"("";"";"";"";)";
    // Always five unit groups, whatever the number of channels.
    for (std::size_t position = 1; position <= 5; ++position) {
        const std::uint8_t channel = columns[position];
        if (channel == 0) {
            Cell("");
            continue;
        }
        WriteUnitCell({channel, false}, block);
        if (channel == FlowChannel) {
            WriteUnitCell({FlowChannel, true}, block);
        }
    }
    EndLine();
}

void CsvWriter::WriteUnitCell(ValueColumn column, const MeasurementBlock& block) {
    const ColumnUnit unit = ColumnUnitOf(column, block, options_.Units);
    if (unit.Section.empty()) {
        Cell("'" + unit.BlockText);
    } else {
        Cell(texts_.Text(unit.Section, unit.Key));
    }
}

void CsvWriter::WriteRecordRow(const MeasurementBlock& block, const ColumnTypes& columns,
                               std::size_t index) {
    const RecordCells row =
        DecodeRecord(image_, block, columns, index, options_.Units, options_.Tables);
    Cell(PaddedNumber(blockNumber_, 4));
    Cell(PaddedNumber(static_cast<long long>(index) + 1, 4));
    Cell(RecordDateText(row.Time, dateSeparator_));
    Cell(RecordTimeText(row.Time));
    for (std::size_t i = 0; i < row.Count; ++i) {
        const ValueCell& cell = row.Cells[i];
        switch (cell.State) {
            case CellState::BelowRange:
                Cell(kBelowRange);
                break;
            case CellState::AboveRange:
                Cell(kAboveRange);
                break;
            case CellState::Valid:
            case CellState::WithoutFlow:
            case CellState::WithoutPipe:
                Cell(Fixed(cell.Number));
                break;
        }
    }
    EndLine();
}

}  // namespace

std::string BuildCsv(const DeviceImageArray& image, const ValueOptions& options,
                     const LanguageTexts& texts, const ExportProgress& progress) {
    return CsvWriter(image, options, texts).Run(progress);
}

std::string BuildSeriesCsv(const DeviceImageArray& image, long long seriesNumber,
                           const ValueOptions& options, const LanguageTexts& texts) {
    return CsvWriter(image, options, texts).Run({}, seriesNumber);
}

std::string BuildSeriesRangeCsv(const DeviceImageArray& image, long long seriesNumber,
                                const std::vector<bool>& records, const ValueOptions& options,
                                const LanguageTexts& texts) {
    return CsvWriter(image, options, texts).Run({}, seriesNumber, &records);
}

FileWriteResult WriteCsvFile(const QString& path, std::string_view csv) {
    return WriteOutput(path, csv);
}

bool IsUsableDecimalSeparator(char c) {
    return c != '"' && c != ';' && c != '\r' && c != '\n';
}

char AnsiDecimalSeparator(const QString& decimalPoint) {
    const std::string ansi = UnicodeToAnsi(decimalPoint.left(1));
    return ansi.size() == 1 && ansi[0] != '?' && IsUsableDecimalSeparator(ansi[0]) ? ansi[0] : '.';
}

}  // namespace quellon
