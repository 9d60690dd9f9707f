// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quantities/flow_sensor_tables.h"

namespace quellon {

inline constexpr double kInvalidFlow = -1.0;

struct FlowResult {
    double VolumeFlow = kInvalidFlow;  // l/min, or exactly -1 below the sensor's range
    double MassFlow = 0;               // density * VolumeFlow (g/min)
    double Limit = 0;                  // lowest valid flow at this viscosity, l/min
};

// Flow through sensor row `row` at `frequency` Hz, with the medium at `temperature`
// degrees Celsius and the glycol content of `glycolByte` (bits 0-6 percent, bit 7
// type). A flow below the limit is invalid; one exactly at the limit is valid.
// A row outside the tables (sensor codes without a row) and a flow the model
// cannot compute (medium at or below absolute zero, overflow) are invalid too.
FlowResult ComputeFlow(double frequency, double temperature, std::uint8_t glycolByte, int row,
                       const FlowSensorTables& tables);

// Flow speed for `volumeFlow` l/min in a pipe of `diameter` mm: unit index 0 m/s,
// any other m/min. Negative speeds give 0, and so does a diameter of 0, where the
// speed is undefined.
double ComputeFlowSpeed(double volumeFlow, double diameter, int unitIndex);

}  // namespace quellon
