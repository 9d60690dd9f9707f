// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

// The selections of the four unit lists (indices as the lists hold them).
struct UnitChoice {
    int Flow = 0;
    int Temperature = 0;
    int Speed = 0;
    int Pressure = 0;
};

// The meaning of the four unit lists' indices. Indices outside a list keep the
// base unit, except for pressure where every index below 5 is a pressure unit.

// 0 l/s, 1 l/min, 2 l/h, 3 m^3/h, 4 kg/h, 5 kg/min, 6 kg/s.
double ConvertFlowUnit(double volumeFlow, double massFlow, int unitIndex);

// The seconds of a flow unit's time base (1 for l/s, 60 for l/min, 3600 for
// m^3/h, ...): a flow in that unit times a duration in seconds, divided by it,
// gives the quantity that passed in l, m^3 or kg.
double FlowUnitSeconds(int unitIndex);

// The 4-20 mA signal spans 0-10 bar: 0 bar, 1 mbar, 2 hPa, 3 mmHg, 4 psi, 5 and above mA.
double ConvertPressureUnit(double current, int unitIndex);

// 0 degrees Celsius, 1 degrees Fahrenheit, 2 kelvin.
double ConvertTemperatureUnit(double celsius, int unitIndex);

}  // namespace quellon
