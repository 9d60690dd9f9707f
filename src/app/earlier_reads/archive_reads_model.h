// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "app/earlier_reads/archive_cells.h"
#include "app/earlier_reads/archive_search_filter.h"
#include "archive/listing/archive_listing.h"
#include "series/cached_texts.h"

namespace quellon {

// The columns of the list of archived reads.
enum class ReadsColumn : std::uint8_t {
    Moment,      // of the read
    Instrument,  // the adapter's serial number
    Points,      // measuring points, shortened (all in the tooltip)
    Period,      // first to last record
    Series,      // how many
    Customer,
    Site,
};
inline constexpr int kReadsColumns = static_cast<int>(ReadsColumn::Site) + 1;

// The archived reads, one row each, in the order given. Every cell is made
// before the rows are set, on the listing's thread, in the language of that
// moment; kSortRole gives what a column sorts by: moments by time, counts as
// numbers, texts as texts.
class ArchiveReadsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;

    struct Row {
        std::array<QString, kReadsColumns> Cells;
        std::array<QVariant, kReadsColumns> ToolTips;
        std::array<QVariant, kReadsColumns> SortKeys;
        QString SearchText;
    };
    // The reads and their rows, made on any thread.
    struct Rows {
        std::vector<ArchivedReadSummary> Reads;
        std::vector<Row> Cells;  // one for each read
    };
    // `search` holds what the search looks in for each read.
    static Rows MakeRows(std::vector<ArchivedReadSummary> reads,
                         const std::vector<ReadSearchTexts>& search, const ArchiveCellTexts& texts);

    explicit ArchiveReadsModel(QObject* parent);

    void SetHeadings(CachedTexts& texts);
    void SetRows(Rows rows);
    const ArchivedReadSummary& Read(int row) const { return reads_[static_cast<std::size_t>(row)]; }
    const QString* SearchText(int row) const {
        return &rows_[static_cast<std::size_t>(row)].SearchText;
    }
    const std::vector<ArchivedReadSummary>& Reads() const { return reads_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static Row MakeRow(const ArchivedReadSummary& read, const ArchiveCellTexts& texts);

    std::vector<ArchivedReadSummary> reads_;
    std::vector<Row> rows_;
    std::array<QString, kReadsColumns> headings_;
};

}  // namespace quellon
