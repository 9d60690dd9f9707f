// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"

namespace quellon {

// How values are put into the user's units and texts: the chosen units, the
// decimal separator of the CSV cells and the flow sensors' tables. The CSV
// export, the table for analysis tools, the plots and the report take it.
struct ValueOptions {
    UnitChoice Units;
    char DecimalSeparator = '.';  // Windows-1252 byte of the regional separator
    FlowSensorTables Tables = StandardFlowSensorTables();
};

}  // namespace quellon
