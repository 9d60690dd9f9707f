// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChartView>

namespace quellon {

// A chart view that zooms its time axis with the mouse wheel around the plot's
// middle and with a rubber band drawn across the plot area.
class SeriesChartView : public QChartView {
    Q_OBJECT
public:
    explicit SeriesChartView(QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace quellon
