// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QtGlobal>

namespace quellon {

// A series as a chart places it: where each record lies on the horizontal
// axis, and after which records it paused (PauseBefore).
struct PlottedSeries {
    std::vector<qreal> X;
    std::vector<bool> PauseBefore;
};

// One line of a chart: the values of one column of a placed series, one entry
// per record, nothing where the value is invalid.
struct PlottedLine {
    std::size_t Series = 0;  // in PlottedChart::Series
    std::vector<std::optional<double>> Values;
};

// Every line a chart draws, shared by what follows its horizontal axis.
struct PlottedChart {
    std::vector<PlottedSeries> Series;
    std::vector<PlottedLine> Lines;
};

}  // namespace quellon
