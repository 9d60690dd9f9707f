// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QTreeView>

#include "app/earlier_reads/measuring_points_model.h"
#include "archive/listing/archive_listing.h"
#include "series/cached_texts.h"

namespace quellon {

// Each measuring point of the archive once, with every series of it from
// every archived read below it (MeasuringPointsModel); only the series that
// match the search, and then unfolded.
class MeasuringPointsView : public QTreeView {
    Q_OBJECT
public:
    explicit MeasuringPointsView(QWidget* parent);

    void SetHeadings(CachedTexts& texts);
    void SetPoints(std::vector<MeasuringPointsModel::Point> points);
    void SetSearch(const QString& text);

    std::optional<MeasuringPointsModel::SeriesChoice> SelectedSeries() const;

private:
    // Found series are shown at once; without a search the points are a
    // short list to unfold.
    void Unfold();

    MeasuringPointsModel* model_ = nullptr;
    ArchiveSearchFilter* filter_ = nullptr;
};

}  // namespace quellon
