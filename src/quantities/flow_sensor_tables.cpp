// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/flow_sensor_tables.h"

namespace quellon {

FlowSensorTables StandardFlowSensorTables() {
    FlowSensorTables t;
    t.FlowPerHertz = {0.035, 0.0845, 0.187, 0.373, 0.744, 0.822, 1.568, 0};
    t.FlowViscosityFactor = {-0.75, -0.75, -0.36, -0.36, -0.36, -0.77, -0.77, 0};
    t.FlowOffset = {0.45, 0.45, 0.16, 0.16, 0.16, 0.34, 0.34, 0};
    t.FlowMinimum = {0.9, 1.8, 3.5, 5.0, 9.0, 12.0, 17.1, 0};
    // Code 11 is never given a row of its own and keeps row 0.
    t.SensorRow = {-1, 0, 1, 2, 3, 4, 5, 6, 2, 3, 4, 0};
    return t;
}

}  // namespace quellon
