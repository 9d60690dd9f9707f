// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "series/record_range.h"
#include "series/series_plot.h"
#include "series/series_statistics.h"

class QChart;

namespace quellon {

// The stretch of the time axis that shows a chosen period of `plot`: the
// period's ends, an open end at the series' first or last record and an end
// beyond the series drawn in to it; a single moment gets a minute around it.
SecondsRange AxisSpanOf(const SeriesPlot& plot, const MomentRange& period);

// Zooms the chart of `plot` (BuildSeriesChart) to `span` on its horizontal axis,
// as zooming in the series browser does: the time axis shows that stretch, the
// record axis of a series without any calendar moment the records placed in it.
void ShowSpan(QChart& chart, const SeriesPlot& plot, const SecondsRange& span);

}  // namespace quellon
