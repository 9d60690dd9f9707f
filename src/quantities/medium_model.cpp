// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/medium_model.h"

#include <cmath>

namespace quellon {

namespace {

struct Reduced {
    double X;  // 273.15 / absolute temperature
    double C;  // concentration as a fraction
};

Reduced Reduce(double celsius, int concentration) {
    const double t = celsius + 273.15;
    return {273.15 / t, concentration / 100.0};
}

}  // namespace

double GlycolViscosity(double celsius, int concentration, int glycolType) {
    const auto [x, c] = Reduce(celsius, concentration);
    const double lnEta =
        glycolType != 0
            ? -2.14817 * c - 4.63024 - 12.70106 * x + 5.40536 * c * x + 10.9899 * x * x
            : -10.03298 * c - 1.02789 - 19.93497 * x + 14.65802 * c * x + 14.6205 * x * x;
    return std::exp(lnEta);
}

double GlycolDensity(double celsius, int concentration, int glycolType) {
    const auto [x, c] = Reduce(celsius, concentration);
    return glycolType != 0
               ? 658.49825 - 54.81501 * c + 664.71643 * x + 232.72605 * c * x - 322.61661 * x * x
               : 508.41109 - 182.4082 * c + 965.76507 * x + 280.29104 * c * x - 472.2251 * x * x;
}

double KinematicViscosity(double dynamicViscosity, double density) {
    return dynamicViscosity / density * 1000000.0;
}

}  // namespace quellon
