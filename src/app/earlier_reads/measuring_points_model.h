// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include "app/earlier_reads/archive_cells.h"
#include "app/earlier_reads/archive_search_filter.h"
#include "archive/listing/archive_listing.h"
#include "series/cached_texts.h"

namespace quellon {

// The columns of the measuring points across reads.
enum class PointsColumn : std::uint8_t {
    Point,    // the measuring point, on the rows that group its series
    Moment,   // of the read a series is in
    Period,   // its first to last record
    Records,  // how many
    Number,   // of the series in its read
    Customer,
    Site,
};
inline constexpr int kPointsColumns = static_cast<int>(PointsColumn::Site) + 1;

// Each measuring point of the archive once, in the order of the alphabet,
// with every series of it from every archived read below it, newest first.
// The points and their cells are made before they are set, on the listing's
// thread, in the language of that moment.
class MeasuringPointsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // A series of an archived read.
    struct SeriesChoice {
        QString Path;
        long long Number = 0;
    };
    struct SeriesEntry {
        SeriesChoice Series;
        std::array<QString, kPointsColumns> Cells;
        QVariant PeriodTip;
        QString SearchText;
    };
    struct Point {
        QString Name;
        std::vector<SeriesEntry> Series;
    };
    // The points of these reads with their series, made on any thread.
    // `search` holds what the search looks in for each read and its series.
    static std::vector<Point> MakePoints(const std::vector<ArchivedReadSummary>& reads,
                                         const std::vector<ReadSearchTexts>& search,
                                         const ArchiveCellTexts& texts);

    explicit MeasuringPointsModel(QObject* parent);

    void SetHeadings(CachedTexts& texts);
    void SetPoints(std::vector<Point> points);

    // The series of a row below a measuring point; nullopt for a point's row.
    std::optional<SeriesChoice> SeriesAt(const QModelIndex& index) const;
    // What the search looks in for a row: its read cut down to the row's
    // series; nullptr for a point's row.
    const QString* SearchTextAt(int row, const QModelIndex& parent) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static SeriesEntry MakeEntry(const ArchivedReadSummary& read, const ArchivedSeries& series,
                                 const ArchiveCellTexts& texts);
    const SeriesEntry* EntryAt(int row, const QModelIndex& parent) const;

    std::vector<Point> points_;
    std::array<QString, kPointsColumns> headings_;
};

}  // namespace quellon
