// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace quellon {

// Calibration of the flow sensor sizes (one row each) and the mapping from the
// sensor code stored in a block header to a row (-1: no row).
struct FlowSensorTables {
    std::array<double, 8> FlowPerHertz{};
    std::array<double, 8> FlowViscosityFactor{};
    std::array<double, 8> FlowOffset{};
    std::array<double, 8> FlowMinimum{};
    std::array<std::int16_t, 12> SensorRow{};
};

// The values the program starts with.
FlowSensorTables StandardFlowSensorTables();

}  // namespace quellon
