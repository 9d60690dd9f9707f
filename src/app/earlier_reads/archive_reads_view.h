// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QTableView>

#include "app/earlier_reads/archive_reads_model.h"
#include "app/earlier_reads/archive_search_filter.h"
#include "archive/listing/archive_listing.h"
#include "series/cached_texts.h"

namespace quellon {

// The archived reads as a table, one row each (ArchiveReadsModel), newest
// first until the user sorts by a column, only those that match the search.
// One read is selected while any is shown.
class ArchiveReadsView : public QTableView {
    Q_OBJECT
public:
    explicit ArchiveReadsView(QWidget* parent);

    void SetHeadings(CachedTexts& texts);
    // The read selected before stays selected while it is listed and shown.
    void SetRows(ArchiveReadsModel::Rows rows);
    const std::vector<ArchivedReadSummary>& Reads() const;
    void SetSearch(const QString& text);

    const ArchivedReadSummary* SelectedRead() const;
    int ShownCount() const;

private:
    // Selects the read of this path when it is shown, else the first shown.
    void SelectPath(const std::optional<QString>& path);

    ArchiveReadsModel* model_ = nullptr;
    ArchiveSearchFilter* filter_ = nullptr;
};

}  // namespace quellon
