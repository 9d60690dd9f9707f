// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

// Water/glycol mixture correlations used by the flow model. concentration is the
// glycol content in percent (0 = water); glycolType selects one of the two sets of
// correlations (0, or non-zero for the other glycol).

// Dynamic viscosity in Pa*s.
double GlycolViscosity(double celsius, int concentration, int glycolType);

// Density in kg/m^3.
double GlycolDensity(double celsius, int concentration, int glycolType);

// Kinematic viscosity in mm^2/s.
double KinematicViscosity(double dynamicViscosity, double density);

}  // namespace quellon
