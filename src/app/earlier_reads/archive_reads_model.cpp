// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/archive_reads_model.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QStyle>

#include "app/earlier_reads/archive_cells.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// Enough to tell reads apart; the tooltip has all of them.
constexpr std::size_t kShownPoints = 3;

std::size_t At(ReadsColumn column) {
    return static_cast<std::size_t>(column);
}

// The job's fields that are there, each on a line with its label.
QString JobText(const JobDetails& job, const ArchiveCellTexts& texts) {
    QStringList lines;
    const auto add = [&](const QString& label, const QString& value) {
        if (!value.isEmpty()) {
            lines << label + QStringLiteral(": ") + value;
        }
    };
    add(texts.Customer, job.Customer);
    add(texts.Site, job.Site);
    add(texts.Technician, job.Technician);
    add(texts.Remarks, job.Remarks);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

ArchiveReadsModel::ArchiveReadsModel(QObject* parent) : QAbstractTableModel(parent) {}

ArchiveReadsModel::Rows ArchiveReadsModel::MakeRows(std::vector<ArchivedReadSummary> reads,
                                                    const std::vector<ReadSearchTexts>& search,
                                                    const ArchiveCellTexts& texts) {
    Rows rows{std::move(reads), {}};
    rows.Cells.reserve(rows.Reads.size());
    for (std::size_t r = 0; r < rows.Reads.size(); ++r) {
        rows.Cells.push_back(MakeRow(rows.Reads[r], texts));
        rows.Cells.back().SearchText = search[r].Read;
    }
    return rows;
}

void ArchiveReadsModel::SetRows(Rows rows) {
    beginResetModel();
    reads_ = std::move(rows.Reads);
    rows_ = std::move(rows.Cells);
    endResetModel();
}

void ArchiveReadsModel::SetHeadings(CachedTexts& texts) {
    constexpr std::array<const char*, kReadsColumns> kKeys = {
        "reads_moment", "reads_instrument", "reads_points", "rep_period",
        "reads_series", "rep_customer",     "rep_site"};
    for (std::size_t c = 0; c < headings_.size(); ++c) {
        headings_[c] = AnsiToUnicode(texts.System(kKeys[c]));
    }
    emit headerDataChanged(Qt::Horizontal, 0, kReadsColumns - 1);
}

ArchiveReadsModel::Row ArchiveReadsModel::MakeRow(const ArchivedReadSummary& read,
                                                  const ArchiveCellTexts& texts) {
    Row row;
    row.Cells[At(ReadsColumn::Moment)] =
        AnsiToUnicode(MomentText(read.Read.Moment, texts.DateSeparator));
    row.ToolTips[At(ReadsColumn::Moment)] = PlainToolTip(QDir::toNativeSeparators(read.Read.Path));
    row.SortKeys[At(ReadsColumn::Moment)] = read.Read.Moment.toMSecsSinceEpoch();
    row.SortKeys[At(ReadsColumn::Series)] = -1LL;
    if (read.Problem.Failed()) {
        const QString reason = AnsiToUnicode(FileReasonText(texts.Reasons, read.Problem));
        row.Cells[At(ReadsColumn::Points)] = reason;
        row.ToolTips[At(ReadsColumn::Points)] = PlainToolTip(reason);
        row.SortKeys[At(ReadsColumn::Points)] = reason;
        return row;
    }
    const InstrumentDetails& instrument = read.Instrument;
    row.Cells[At(ReadsColumn::Instrument)] = instrument.AdapterSerial;
    row.ToolTips[At(ReadsColumn::Instrument)] = PlainToolTip(
        QStringList{instrument.AdapterDescription, instrument.AdapterSerial}.join(u'\n').trimmed());
    row.SortKeys[At(ReadsColumn::Instrument)] = instrument.AdapterSerial;

    row.Cells[At(ReadsColumn::Points)] = ShortenedPoints(read.MeasuringPoints, kShownPoints);
    QStringList points;
    for (const std::string& point : read.MeasuringPoints) {
        points << AnsiToUnicode(point);
    }
    row.ToolTips[At(ReadsColumn::Points)] = PlainToolTip(points.join(u'\n'));
    row.SortKeys[At(ReadsColumn::Points)] = points.join(u'\n');

    row.Cells[At(ReadsColumn::Period)] = PeriodText(read.First, read.Last, texts.DateSeparator);
    row.ToolTips[At(ReadsColumn::Period)] =
        PlainToolTip(FullPeriodText(read.First, read.Last, texts.DateSeparator));
    row.SortKeys[At(ReadsColumn::Period)] = SortableMoment(read.First);

    row.Cells[At(ReadsColumn::Series)] = QString::number(read.SeriesCount);
    row.SortKeys[At(ReadsColumn::Series)] = static_cast<long long>(read.SeriesCount);

    const QVariant job = PlainToolTip(JobText(read.Job, texts));
    row.Cells[At(ReadsColumn::Customer)] = read.Job.Customer;
    row.ToolTips[At(ReadsColumn::Customer)] = job;
    row.SortKeys[At(ReadsColumn::Customer)] = read.Job.Customer;
    row.Cells[At(ReadsColumn::Site)] = read.Job.Site;
    row.ToolTips[At(ReadsColumn::Site)] = job;
    row.SortKeys[At(ReadsColumn::Site)] = read.Job.Site;
    return row;
}

int ArchiveReadsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArchiveReadsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kReadsColumns;
}

QVariant ArchiveReadsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return row.Cells[column];
        case Qt::ToolTipRole:
            return row.ToolTips[column];
        case kSortRole:
            return row.SortKeys[column];
        case Qt::TextAlignmentRole:
            return column == At(ReadsColumn::Series) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                     : QVariant();
        case Qt::DecorationRole:
            return column == At(ReadsColumn::Points) && Read(index.row()).Problem.Failed()
                       ? QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))
                       : QVariant();
        default:
            return {};
    }
}

QVariant ArchiveReadsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kReadsColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headings_[static_cast<std::size_t>(section)];
}

}  // namespace quellon
