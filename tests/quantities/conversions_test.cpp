// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "quantities/flow_model.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/medium_model.h"
#include "quantities/unit_conversions.h"
#include "quantities/value_decoding.h"

namespace quellon {
namespace {

struct DecodeCase {
    std::array<std::uint8_t, 4> Bytes;
    double Expected;
};

class DecodeSingleTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSingleTest, FollowsTheFormulaExactly) {
    const auto& [b, expected] = GetParam();
    EXPECT_EQ(DecodeSingle(b[0], b[1], b[2], b[3]), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecodeSingleTest,
    ::testing::Values(
        DecodeCase{{0x00, 0x00, 0x80, 0x3F}, 1.0}, DecodeCase{{0x00, 0x00, 0xA0, 0x41}, 20.0},
        DecodeCase{{0x00, 0x00, 0x80, 0xBF}, -1.0}, DecodeCase{{0x00, 0x00, 0x20, 0x41}, 10.0},
        DecodeCase{{0x00, 0x00, 0x00, 0x3F}, 0.5},
        // Every mantissa bit counts.
        DecodeCase{{0x01, 0x00, 0x80, 0x3F}, 1.0 + std::ldexp(1.0, -23)},
        DecodeCase{{0xFF, 0xFF, 0xFF, 0x3F}, 2.0 - std::ldexp(1.0, -23)},
        // No special cases: zero, sub-normals, infinity and NaN
        // patterns all go through the same formula.
        DecodeCase{{0x00, 0x00, 0x00, 0x00}, std::ldexp(1.0, -127)},
        DecodeCase{{0x00, 0x00, 0x00, 0x80}, -std::ldexp(1.0, -127)},
        DecodeCase{{0x01, 0x00, 0x00, 0x00}, std::ldexp(1.0 + std::ldexp(1.0, -23), -127)},
        DecodeCase{{0x00, 0x00, 0x80, 0x7F}, std::ldexp(1.0, 128)},
        DecodeCase{{0xFF, 0xFF, 0xFF, 0xFF}, -std::ldexp(2.0 - std::ldexp(1.0, -23), 128)}));

// Water at atmospheric pressure as the usual property tables_ give it: density
// in kg/m^3, dynamic viscosity in mPa*s. The model is a fit, so it is held to
// half a percent.
struct WaterCase {
    double Celsius;
    double Density;
    double Viscosity;
};
constexpr std::array kPublishedWater = {WaterCase{0, 999.8, 1.792},  WaterCase{20, 998.2, 1.002},
                                        WaterCase{40, 992.2, 0.653}, WaterCase{60, 983.2, 0.467},
                                        WaterCase{80, 971.8, 0.355}, WaterCase{100, 958.4, 0.283}};
constexpr double kFitTolerance = 0.005;

TEST(MediumModelTest, WaterDensityFollowsPublishedValuesFromFreezingToBoiling) {
    for (const WaterCase& water : kPublishedWater) {
        EXPECT_NEAR(GlycolDensity(water.Celsius, 0, 0), water.Density,
                    water.Density * kFitTolerance)
            << water.Celsius << " degrees";
    }
}

TEST(MediumModelTest, WaterViscosityFollowsThePublishedValueAtRoomTemperature) {
    const WaterCase& water = kPublishedWater[1];  // 20 degrees
    const double eta = GlycolViscosity(water.Celsius, 0, 0);
    EXPECT_NEAR(eta * 1000, water.Viscosity, water.Viscosity * kFitTolerance);
    // mPa*s over kg/m^3 is mm^2/s once scaled by 1000.
    const double nu = water.Viscosity / water.Density * 1000;
    EXPECT_NEAR(KinematicViscosity(eta, GlycolDensity(water.Celsius, 0, 0)), nu,
                nu * kFitTolerance);
    EXPECT_DOUBLE_EQ(KinematicViscosity(0.002, 1000), 2.0);
}

TEST(MediumModelTest, HotWaterIsMoreViscousInTheModelThanPublished) {
    // The viscosity correlation fits water near room temperature only; above
    // it the model's water is thicker than real water, by about 27.5 % at
    // 80 degrees. The flow readings depend on it, so the departure is pinned.
    const WaterCase& water = kPublishedWater[4];  // 80 degrees
    EXPECT_NEAR(GlycolViscosity(water.Celsius, 0, 0) * 1000 / water.Viscosity, 1.275, 0.005);
}

TEST(MediumModelTest, GlycolTypeSelectsTheOtherCorrelations) {
    // At 0 degrees X = 1; the type-1 set then gives these sums of coefficients.
    const double c = 0.3;
    EXPECT_NEAR(GlycolViscosity(0, 30, 128),
                std::exp(-2.14817 * c - 4.63024 - 12.70106 + 5.40536 * c + 10.9899), 1e-12);
    EXPECT_NEAR(GlycolDensity(0, 30, 128),
                658.49825 - 54.81501 * c + 664.71643 + 232.72605 * c - 322.61661, 1e-9);
    EXPECT_NEAR(GlycolDensity(0, 30, 0),
                508.41109 - 182.4082 * c + 965.76507 + 280.29104 * c - 472.2251, 1e-9);
    // Any non-zero type picks the same set.
    EXPECT_EQ(GlycolDensity(40, 30, 1), GlycolDensity(40, 30, 128));
}

class FlowModelTest : public ::testing::Test {
protected:
    FlowSensorTables tables_ = StandardFlowSensorTables();
};

TEST_F(FlowModelTest, WaterAtTwentyDegreesRowTwoFiftyHertz) {
    const FlowResult f = ComputeFlow(50, 20, 0, 2, tables_);
    EXPECT_NEAR(f.VolumeFlow, 9.1499, 0.00005);
    EXPECT_NEAR(f.Limit, 3.5005, 0.00005);
    EXPECT_NEAR(f.MassFlow, GlycolDensity(20, 0, 0) * f.VolumeFlow, 1e-9);
}

TEST_F(FlowModelTest, FlowAtTheLimitIsValidJustBelowIsNot) {
    // Frequency that gives exactly the limit for water at 20 degrees in row 2.
    const double nu = KinematicViscosity(GlycolViscosity(20, 0, 0), GlycolDensity(20, 0, 0));
    const double limit = (0.6 * nu + 0.4) * tables_.FlowMinimum[2];
    tables_.FlowPerHertz[2] = 1;
    const double atLimit = limit - (tables_.FlowViscosityFactor[2] * nu + tables_.FlowOffset[2]);
    EXPECT_EQ(ComputeFlow(atLimit, 20, 0, 2, tables_).VolumeFlow, limit);
    const FlowResult below = ComputeFlow(std::nextafter(atLimit, 0.0), 20, 0, 2, tables_);
    EXPECT_EQ(below.VolumeFlow, -1);
    EXPECT_NEAR(below.MassFlow, -GlycolDensity(20, 0, 0), 1e-9);
}

TEST_F(FlowModelTest, RowSevenGivesAValidZero) {
    EXPECT_EQ(ComputeFlow(50, 20, 0, 7, tables_).VolumeFlow, 0);
}

TEST_F(FlowModelTest, GlycolByteSplitsIntoConcentrationAndType) {
    const FlowResult f = ComputeFlow(80, 10, 0x9E, 4, tables_);
    const double nu = KinematicViscosity(GlycolViscosity(10, 30, 1), GlycolDensity(10, 30, 1));
    EXPECT_NEAR(f.VolumeFlow, 0.744 * 80 + (-0.36 * nu + 0.16), 1e-9);
    EXPECT_NEAR(f.MassFlow, GlycolDensity(10, 30, 1) * f.VolumeFlow, 1e-9);
}

TEST_F(FlowModelTest, UncomputableFlowsAreInvalid) {
    // A row the tables_ do not have (sensor code 0 maps to -1).
    EXPECT_EQ(ComputeFlow(50, 20, 0, -1, tables_).VolumeFlow, -1);
    EXPECT_EQ(ComputeFlow(50, 20, 0, 8, tables_).VolumeFlow, -1);
    // A medium at or below absolute zero has no viscosity.
    EXPECT_EQ(ComputeFlow(50, -273.15, 0, 2, tables_).VolumeFlow, -1);
    EXPECT_EQ(ComputeFlow(50, -300, 0, 2, tables_).VolumeFlow, -1);
    EXPECT_EQ(ComputeFlow(50, -273.15, 0, 7, tables_).VolumeFlow, -1);
}

struct UnitCase {
    int Index;
    double Input;
    double Expected;
};

class FlowUnitTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(FlowUnitTest, ConvertsVolumeOrMass) {
    const auto [index, volume, expected] = GetParam();
    EXPECT_NEAR(ConvertFlowUnit(volume, volume * 1000, index), expected, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Units, FlowUnitTest,
                         ::testing::Values(UnitCase{0, 12, 0.2}, UnitCase{1, 12, 12},
                                           UnitCase{2, 12, 720}, UnitCase{3, 12, 0.72},
                                           UnitCase{4, 12, 720}, UnitCase{5, 12, 12},
                                           // The rounded factor, not 1/60000.
                                           UnitCase{6, 12, 12000 * 1.666e-5}, UnitCase{7, 12, 12},
                                           UnitCase{-1, 12, 12}));

class PressureUnitTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(PressureUnitTest, MapsFourToTwentyMilliamperesOnZeroToTenBar) {
    const auto [index, current, expected] = GetParam();
    EXPECT_NEAR(ConvertPressureUnit(current, index), expected, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(
    Units, PressureUnitTest,
    ::testing::Values(UnitCase{0, 4, 0}, UnitCase{1, 4, 0}, UnitCase{2, 4, 0}, UnitCase{3, 4, 0},
                      UnitCase{4, 4, 0}, UnitCase{0, 20, 10}, UnitCase{1, 20, 10000},
                      UnitCase{2, 20, 10000}, UnitCase{3, 20, 7500.62}, UnitCase{4, 20, 145},
                      UnitCase{5, 20, 20}, UnitCase{6, 12.5, 12.5}, UnitCase{-1, 12, 5},
                      UnitCase{0, 3, 0}, UnitCase{0, 12, 5}, UnitCase{5, 3, 3}));

class TemperatureUnitTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(TemperatureUnitTest, Converts) {
    const auto [index, celsius, expected] = GetParam();
    EXPECT_NEAR(ConvertTemperatureUnit(celsius, index), expected, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Units, TemperatureUnitTest,
                         ::testing::Values(UnitCase{0, 100, 100}, UnitCase{1, 100, 212},
                                           UnitCase{2, 100, 373.15}, UnitCase{1, 0, 32},
                                           UnitCase{1, -40, -40}, UnitCase{3, 55, 55},
                                           UnitCase{-1, 55, 55}));

TEST(FlowSpeedTest, WorkedExample) {
    EXPECT_NEAR(ComputeFlowSpeed(9.1499, 25, 1), 18.64, 0.005);
    EXPECT_NEAR(ComputeFlowSpeed(9.1499, 25, 0), 0.3107, 0.00005);
    EXPECT_NEAR(ComputeFlowSpeed(9.1499, 25, 1) / 60, ComputeFlowSpeed(9.1499, 25, 0), 1e-12);
}

TEST(FlowSpeedTest, NegativeFlowAndZeroDiameterGiveZero) {
    EXPECT_EQ(ComputeFlowSpeed(-1, 25, 1), 0);
    EXPECT_EQ(ComputeFlowSpeed(9.1499, 0, 1), 0);
    EXPECT_EQ(ComputeFlowSpeed(0, 0, 0), 0);
}

}  // namespace
}  // namespace quellon
