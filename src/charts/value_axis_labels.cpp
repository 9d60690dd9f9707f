// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/value_axis_labels.h"

#include <QCategoryAxis>

namespace quellon {

void ShowValueScale(QCategoryAxis& axis, const AxisScale& scale, AxisBand band) {
    for (const QString& label : axis.categoriesLabels()) {
        axis.remove(label);
    }
    axis.setRange(scale.Min, scale.Max);
    axis.setStartValue(scale.Min);
    const int half = scale.Intervals / 2;
    const int from = band == AxisBand::Upper ? half : 0;
    const int to = band == AxisBand::Lower ? half : scale.Intervals;
    // Each tick ends a category; the first one, at Min, is a category of no width.
    for (int k = 0; k <= scale.Intervals; ++k) {
        const double value = scale.Min + k * scale.Step;
        // Labels must differ: a tick outside the band gets blanks of its own length.
        const QString label = k >= from && k <= to ? QString::number(value, 'f', scale.Decimals)
                                                   : QString(k + 1, QLatin1Char(' '));
        axis.append(label, value);
    }
}

QStringList ValueLabels(QCategoryAxis& axis) {
    QStringList labels;
    for (const QString& label : axis.categoriesLabels()) {
        if (!label.trimmed().isEmpty()) {
            labels << label;
        }
    }
    return labels;
}

}  // namespace quellon
