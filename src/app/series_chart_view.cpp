// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_chart_view.h"

#include <QWheelEvent>

namespace quellon {

// A chart view that zooms to a rectangle dragged with the mouse, and about its centre with the
// wheel.
SeriesChartView::SeriesChartView(QWidget* parent) : QChartView(parent) {
    setRubberBand(QChartView::RectangleRubberBand);
    setRenderHint(QPainter::Antialiasing, false);
}

void SeriesChartView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QChartView::wheelEvent(event);
        return;
    }
    // 1.25 × 0.8 = 1, so one step out undoes one step in.
    chart()->zoom(steps > 0 ? 1.25 : 0.8);
    event->accept();
}

}  // namespace quellon
