// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/unit_conversions.h"

namespace quellon {

double ConvertFlowUnit(double volumeFlow, double massFlow, int unitIndex) {
    switch (unitIndex) {
        case 0:
            return volumeFlow / 60;
        case 2:
            return volumeFlow * 60;
        case 3:
            return volumeFlow * 0.06;
        case 4:
            return massFlow * 0.06;
        case 5:
            return massFlow * 0.001;
        case 6:
            // The instrument's software has always used this rounded factor.
            return massFlow * 1.666e-5;
        default:
            return volumeFlow;
    }
}

double FlowUnitSeconds(int unitIndex) {
    switch (unitIndex) {
        case 0:
        case 6:
            return 1;
        case 2:
        case 3:
        case 4:
            return 3600;
        default:
            return 60;
    }
}

double ConvertPressureUnit(double current, int unitIndex) {
    if (unitIndex >= 5) {
        return current;
    }
    const double bar = current > 4 ? (current - 4) / 1.6 : 0;
    switch (unitIndex) {
        case 1:
        case 2:
            return bar * 1000;
        case 3:
            return bar * 750.062;
        case 4:
            return bar * 14.5;
        default:
            return bar;
    }
}

double ConvertTemperatureUnit(double celsius, int unitIndex) {
    switch (unitIndex) {
        case 1:
            return celsius * 9 / 5 + 32;
        case 2:
            return celsius + 273.15;
        default:
            return celsius;
    }
}

}  // namespace quellon
