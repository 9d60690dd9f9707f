// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "charts/axis_scale.h"

class QCategoryAxis;

namespace quellon {

// Puts `axis` on `scale`: a tick at every step, both ends included, labelled
// only within the band its lines are drawn in, so that no number stands
// beside a stretch of the axis where its lines never are.
void ShowValueScale(QCategoryAxis& axis, const AxisScale& scale, AxisBand band);

// The numbers an axis labels, in its order from the bottom (blank ticks left
// out).
QStringList ValueLabels(QCategoryAxis& axis);

}  // namespace quellon
