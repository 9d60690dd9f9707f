// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "app/archive_search_filter.h"
#include "app/file_messages.h"
#include "export/archive_listing.h"
#include "export/cached_texts.h"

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
// when the reads are set, in the language of that moment; kSortRole gives
// what a column sorts by: moments by time, counts as numbers, texts as texts.
class ArchiveReadsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;

    explicit ArchiveReadsModel(QObject* parent);

    void SetHeadings(CachedTexts& texts);
    // `search` holds what the search looks in for each read; `problem` puts
    // why a file is no data file into the user's words.
    void SetReads(std::vector<ArchivedReadSummary> reads,
                  const std::vector<ReadSearchTexts>& search, CachedTexts& texts,
                  const DialogText& problem);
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
    struct Row {
        std::array<QString, kReadsColumns> Cells;
        std::array<QVariant, kReadsColumns> ToolTips;
        std::array<QVariant, kReadsColumns> SortKeys;
        QString SearchText;
    };
    Row MakeRow(const ArchivedReadSummary& read, CachedTexts& texts,
                const DialogText& problem) const;

    std::vector<ArchivedReadSummary> reads_;
    std::vector<Row> rows_;
    std::array<QString, kReadsColumns> headings_;
};

}  // namespace quellon
