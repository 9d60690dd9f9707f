// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPointer>

class QChart;

namespace quellon {

// The legend of a series chart below its view, wrapped into as many rows as
// the width needs, so that no entry is cut (the chart's own legend puts all
// entries in one row and shortens them). Clicking an entry shows or hides its
// line as a click on the chart's own entry does; a hidden line's entry is
// dimmed.
class SeriesLegend : public QLabel {
public:
    explicit SeriesLegend(QWidget* parent);

    // Shows the entries of `chart`, whose own legend it hides.
    void Follow(QChart* chart);

private:
    void ShowEntries();

    QPointer<QChart> chart_;
};

}  // namespace quellon
