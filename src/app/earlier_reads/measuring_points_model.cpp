// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/measuring_points_model.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "app/earlier_reads/archive_cells.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// The internal id of a point's row; a series' row holds its point's row + 1.
constexpr quintptr kPointRow = 0;

std::size_t At(PointsColumn column) {
    return static_cast<std::size_t>(column);
}

}  // namespace

MeasuringPointsModel::MeasuringPointsModel(QObject* parent) : QAbstractItemModel(parent) {}

// Cells and tooltips are left alone here: they were translated when MakePoints ran, so a change of
// language also needs new points through SetPoints.
void MeasuringPointsModel::SetHeadings(CachedTexts& texts) {
    // The keys stand in the order of PointsColumn, as the loop below pairs them with headings_ by
    // position: kKeys[3], "ser_count", heads Records. A new column needs its key at the same
    // place, since an array element without an initializer is a null pointer.
    constexpr std::array<const char*, kPointsColumns> kKeys = {
        "ser_point",  "reads_moment", "rep_period", "ser_count",
        "ser_number", "rep_customer", "rep_site"};
    for (std::size_t c = 0; c < headings_.size(); ++c) {
        headings_[c] = AnsiToUnicode(texts.System(kKeys[c]));
    }
    // The last section is inclusive, so seven columns are announced as 0 to 6.
    emit headerDataChanged(Qt::Horizontal, 0, kPointsColumns - 1);
}

// The Point cell stays empty, because the name stands on the row above that groups the series.
MeasuringPointsModel::SeriesEntry MeasuringPointsModel::MakeEntry(const ArchivedReadSummary& read,
                                                                  const ArchivedSeries& series,
                                                                  const ArchiveCellTexts& texts) {
    const std::string& separator = texts.DateSeparator;
    SeriesEntry entry;
    // Series are numbered within their read, so only the path and the number together tell one
    // from another.
    entry.Series = {read.Read.Path, series.Number};
    entry.Cells[At(PointsColumn::Moment)] = AnsiToUnicode(MomentText(read.Read.Moment, separator));
    entry.Cells[At(PointsColumn::Period)] = PeriodText(series.First, series.Last, separator);
    entry.PeriodTip = PlainToolTip(FullPeriodText(series.First, series.Last, separator));
    entry.Cells[At(PointsColumn::Records)] = QString::number(series.RecordCount);
    entry.Cells[At(PointsColumn::Number)] = QString::number(series.Number);
    entry.Cells[At(PointsColumn::Customer)] = read.Job.Customer;
    entry.Cells[At(PointsColumn::Site)] = read.Job.Site;
    return entry;
}

// `search` must run parallel to `reads`, and its Series to each read's Series: both are addressed
// with the same positions, unchecked. A read without series adds nothing.
std::vector<MeasuringPointsModel::Point> MeasuringPointsModel::MakePoints(
    const std::vector<ArchivedReadSummary>& reads, const std::vector<ReadSearchTexts>& search,
    const ArchiveCellTexts& texts) {
    // Reads come newest first; a stable sort keeps that order for reads of
    // the same moment.
    std::vector<std::size_t> newestFirst(reads.size());
    // Positions are sorted instead of the reads, so that r still finds the matching entry in
    // `search`. Reads with the moments 10, 30, 20 give the order 1, 2, 0.
    std::iota(newestFirst.begin(), newestFirst.end(), std::size_t{0});
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&reads](std::size_t a, std::size_t b) {
                         return reads[a].Read.Moment > reads[b].Read.Moment;
                     });
    // Grouped by the name as stored, before its conversion, so names that differ in a single
    // character, even just in case, are separate points.
    std::map<std::string, Point> byName;
    for (const std::size_t r : newestFirst) {
        for (std::size_t s = 0; s < reads[r].Series.size(); ++s) {
            const ArchivedSeries& series = reads[r].Series[s];
            Point& point = byName[series.MeasuringPoint];
            point.Name = AnsiToUnicode(series.MeasuringPoint);
            // Appending in the order of the outer loop is what puts the newest series first;
            // series of the same read keep the order they have in it.
            point.Series.push_back(MakeEntry(reads[r], series, texts));
            point.Series.back().SearchText = search[r].Series[s];
        }
    }
    std::vector<Point> points;
    points.reserve(byName.size());
    for (auto& [name, point] : byName) {
        points.push_back(std::move(point));
    }
    // The map hands the points over in the order of their stored characters; readers expect the
    // order of their locale. Names the locale holds equal keep the map's order.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.Name.localeAwareCompare(b.Name) < 0;
    });
    return points;
}

// Indexes carry positions in points_, so the swap has to lie within a reset, which makes views and
// proxies drop the ones they hold.
void MeasuringPointsModel::SetPoints(std::vector<Point> points) {
    beginResetModel();
    points_ = std::move(points);
    endResetModel();
}

// Takes an index of this model, so one from a proxy must be mapped first; the column does not
// matter. The choice is a copy and outlives a later SetPoints.
std::optional<MeasuringPointsModel::SeriesChoice> MeasuringPointsModel::SeriesAt(
    const QModelIndex& index) const {
    const SeriesEntry* entry = index.isValid() ? EntryAt(index.row(), index.parent()) : nullptr;
    if (entry == nullptr) {
        return std::nullopt;
    }
    return entry->Series;
}

// The pointer leads into points_ and holds only until the next SetPoints.
const QString* MeasuringPointsModel::SearchTextAt(int row, const QModelIndex& parent) const {
    const SeriesEntry* entry = EntryAt(row, parent);
    return entry != nullptr ? &entry->SearchText : nullptr;
}

// The one place that checks a row and its parent before reaching into points_. A point's own row
// has an invalid parent and gives nullptr, as does a parent that is itself a series.
const MeasuringPointsModel::SeriesEntry* MeasuringPointsModel::EntryAt(
    int row, const QModelIndex& parent) const {
    if (!parent.isValid() || parent.internalId() != kPointRow || parent.row() < 0 ||
        parent.row() >= std::ssize(points_)) {
        return nullptr;
    }
    const Point& point = points_[static_cast<std::size_t>(parent.row())];
    if (row < 0 || row >= std::ssize(point.Series)) {
        return nullptr;
    }
    return &point.Series[static_cast<std::size_t>(row)];
}

QModelIndex MeasuringPointsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) {
        return {};
    }
    // The id names the parent: series below the point in row 2 get id 3, whatever their own row.
    // Without the + 1, series of the first point would have id 0 and pass for points.
    return createIndex(row, column,
                       parent.isValid() ? static_cast<quintptr>(parent.row()) + 1 : kPointRow);
}

QModelIndex MeasuringPointsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kPointRow) {
        return {};
    }
    // Undoes the + 1 of index(): id 3 leads back to row 2. The parent is given in column 0, the
    // one column rowCount() reports children for.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kPointRow);
}

int MeasuringPointsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(points_.size());
    }
    // Series have nothing below them, and of a point's cells only the first has children, as Qt's
    // views expect of a tree.
    if (parent.internalId() != kPointRow || parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(points_[static_cast<std::size_t>(parent.row())].Series.size());
}

int MeasuringPointsModel::columnCount(const QModelIndex& /*parent*/) const {
    return kPointsColumns;
}

QVariant MeasuringPointsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (index.internalId() == kPointRow) {
        const Point& point = points_[static_cast<std::size_t>(index.row())];
        if (column != At(PointsColumn::Point)) {
            return {};
        }
        return role == Qt::DisplayRole   ? QVariant(point.Name)
               : role == Qt::ToolTipRole ? PlainToolTip(point.Name)
                                         : QVariant();
    }
    // The id less one is the point's position, the index's row that of the series in it: id 3 and
    // row 0 read points_[2].Series[0].
    const SeriesEntry& entry =
        points_[index.internalId() - 1].Series[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return entry.Cells[column];
        case Qt::ToolTipRole:
            return column == At(PointsColumn::Period) ? entry.PeriodTip
                                                      : PlainToolTip(entry.Cells[column]);
        case Qt::TextAlignmentRole:
            return column == At(PointsColumn::Records) || column == At(PointsColumn::Number)
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        default:
            return {};
    }
}

QVariant MeasuringPointsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kPointsColumns) {
        return QAbstractItemModel::headerData(section, orientation, role);
    }
    return headings_[static_cast<std::size_t>(section)];
}

}  // namespace quellon
