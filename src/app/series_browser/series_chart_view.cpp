// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/series_chart_view.h"

#include <QWheelEvent>

namespace quellon {

SeriesChartView::SeriesChartView(QWidget* parent) : QChartView(parent) {
    // The value axes follow the time shown (axis_follower.h): only time is zoomed.
    setRubberBand(QChartView::HorizontalRubberBand);
    setRenderHint(QPainter::Antialiasing, false);
}

void SeriesChartView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0 || chart() == nullptr) {
        QChartView::wheelEvent(event);
        return;
    }
    // A rectangle of the plot's full height, narrower or wider around its
    // middle: zooming it in changes the time axis alone.
    const QRectF area = chart()->plotArea();
    const qreal width = area.width() * (steps > 0 ? 0.8 : 1.25);
    chart()->zoomIn(QRectF(area.center().x() - width / 2, area.top(), width, area.height()));
    event->accept();
}

}  // namespace quellon
