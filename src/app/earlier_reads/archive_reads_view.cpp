// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/archive_reads_view.h"

#include <QHeaderView>

namespace quellon {

// Puts a search and sort filter between the model's rows and the table, and keeps a read selected
// as the rows or the search change. SetRows and SetSearch change what is shown and then use
// SelectPath to restore or make a selection. Rows on screen are numbered by the filter, so
// SelectedRead and SelectPath translate between its rows and the model's before they look at a
// read.
ArchiveReadsView::ArchiveReadsView(QWidget* parent) : QTableView(parent) {
    model_ = new ArchiveReadsModel(this);
    filter_ = new ArchiveSearchFilter(
        [this](int row, const QModelIndex&) { return model_->SearchText(row); }, this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(ArchiveReadsModel::kSortRole);
    filter_->setSortCaseSensitivity(Qt::CaseInsensitive);
    filter_->setSortLocaleAware(true);
    setModel(filter_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // Rows as close as the lines of a list: many reads in view at once.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    setSortingEnabled(true);
    sortByColumn(static_cast<int>(ReadsColumn::Moment), Qt::DescendingOrder);
    // Tab leaves the list for the buttons; the arrow keys choose a read.
    setTabKeyNavigation(false);
}

void ArchiveReadsView::SetHeadings(CachedTexts& texts) {
    model_->SetHeadings(texts);
}

void ArchiveReadsView::SetRows(ArchiveReadsModel::Rows rows) {
    // The path is copied out first: SelectedRead points into the model's own reads, which the new
    // rows replace.
    std::optional<QString> selected;
    if (const ArchivedReadSummary* read = SelectedRead()) {
        selected = read->Read.Path;
    }
    model_->SetRows(std::move(rows));
    SelectPath(selected);
}

const std::vector<ArchivedReadSummary>& ArchiveReadsView::Reads() const {
    return model_->Reads();
}

void ArchiveReadsView::SetSearch(const QString& text) {
    filter_->SetSearch(text);
    // A selected read that still matches keeps its selection. When the search has hidden it, the
    // first row shown is taken.
    if (!selectionModel()->hasSelection()) {
        SelectPath(std::nullopt);
    }
}

const ArchivedReadSummary* ArchiveReadsView::SelectedRead() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return nullptr;
    }
    return &model_->Read(filter_->mapToSource(rows.front()).row());
}

int ArchiveReadsView::ShownCount() const {
    return filter_->rowCount();
}

void ArchiveReadsView::SelectPath(const std::optional<QString>& path) {
    // The fallback is the first row in the order shown. With no row shown this index is invalid,
    // and nothing is selected below.
    QModelIndex row = filter_->index(0, 0);
    for (int r = 0; path && r < model_->rowCount(); ++r) {
        if (model_->Read(r).Read.Path == *path) {
            // A read the search hides has no row in the filter, so its index is invalid and the
            // fallback stands.
            if (const QModelIndex shown = filter_->mapFromSource(model_->index(r, 0));
                shown.isValid()) {
                row = shown;
            }
            break;
        }
    }
    if (row.isValid()) {
        setCurrentIndex(row);
        selectRow(row.row());
    }
}

}  // namespace quellon
