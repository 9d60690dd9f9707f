// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/measuring_points_view.h"

#include <QHeaderView>

#include "app/earlier_reads/archive_search_filter.h"

namespace quellon {

// Shows the points as a tree that a search narrows down. The filter stands between the model and
// the tree: it asks the model for the search text of each source row, and the tree sees only the
// filter's indexes. New points and a new search both end in Unfold, and a selected row is mapped
// back to the model before its series is read.
MeasuringPointsView::MeasuringPointsView(QWidget* parent) : QTreeView(parent) {
    model_ = new MeasuringPointsModel(this);
    filter_ = new ArchiveSearchFilter(
        [this](int row, const QModelIndex& point) { return model_->SearchTextAt(row, point); },
        this);
    // A measuring point shows when one of its series does.
    filter_->setRecursiveFilteringEnabled(true);
    filter_->setSourceModel(model_);
    setModel(filter_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(true);
}

void MeasuringPointsView::SetHeadings(CachedTexts& texts) {
    model_->SetHeadings(texts);
}

void MeasuringPointsView::SetPoints(std::vector<MeasuringPointsModel::Point> points) {
    model_->SetPoints(std::move(points));
    // The model's reset folds the tree, so a search still in force has to unfold it again.
    Unfold();
}

void MeasuringPointsView::SetSearch(const QString& text) {
    filter_->SetSearch(text);
    Unfold();
}

void MeasuringPointsView::Unfold() {
    if (filter_->Search().trimmed().isEmpty()) {
        collapseAll();
    } else {
        expandAll();
    }
}

// Gives nullopt for a selected measuring point too, since SeriesAt finds a series only below one.
std::optional<MeasuringPointsModel::SeriesChoice> MeasuringPointsView::SelectedSeries() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return model_->SeriesAt(filter_->mapToSource(rows.front()));
}

}  // namespace quellon
