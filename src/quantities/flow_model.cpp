// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantities/flow_model.h"

#include <cmath>

#include "quantities/medium_model.h"

namespace quellon {

FlowResult ComputeFlow(double frequency, double temperature, std::uint8_t glycolByte, int row,
                       const FlowSensorTables& tables) {
    const int concentration = glycolByte % 128;
    const int glycolType = glycolByte & 128;
    const double eta = GlycolViscosity(temperature, concentration, glycolType);
    const double rho = GlycolDensity(temperature, concentration, glycolType);
    const double nu = KinematicViscosity(eta, rho);

    FlowResult r;
    if (row < 0 || static_cast<std::size_t>(row) >= tables.FlowPerHertz.size()) {
        r.MassFlow = rho * r.VolumeFlow;
        return r;
    }
    const auto i = static_cast<std::size_t>(row);
    double q = tables.FlowPerHertz[i] * frequency +
               (tables.FlowViscosityFactor[i] * nu + tables.FlowOffset[i]);
    r.Limit = (0.6 * nu + 0.4) * tables.FlowMinimum[i];
    // Written so that a not-a-number flow or limit also counts as below the range.
    if (!(q >= r.Limit) || !std::isfinite(q)) {
        q = kInvalidFlow;
    }
    r.VolumeFlow = q;
    r.MassFlow = rho * q;
    return r;
}

double ComputeFlowSpeed(double volumeFlow, double diameter, int unitIndex) {
    const double radius = diameter / 10 / 2;
    const double area = radius * radius * 3.14159265358979;
    if (area == 0) {
        return 0;
    }
    double speed = volumeFlow * 1000 / area / 100;
    if (unitIndex == 0) {
        speed = speed / 60;
    }
    return speed < 0 ? 0 : speed;
}

}  // namespace quellon
