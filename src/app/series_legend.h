// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include "app/wrapped_label.h"

class QChart;

namespace quellon {

// The legend of a series chart below its view, wrapped into as many rows as
// the width needs, so that no entry is cut (the chart's own legend puts all
// entries in one row and shortens them). Clicking an entry shows or hides its
// line as a click on the chart's own entry does; a hidden line's entry is
// dimmed.
class SeriesLegend : public WrappedLabel {
public:
    explicit SeriesLegend(QWidget* parent);

    // Shows the entries of `chart`, whose own legend it hides.
    void Follow(QChart* chart);

    // Its height follows from its width alone (heightForWidth): the sizes a
    // label measures for its text at widths of its own choosing would lay out
    // all entries several times for nothing. A row; as narrow as need be.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void ShowEntries();

    QPointer<QChart> chart_;
};

}  // namespace quellon
