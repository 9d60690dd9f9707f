// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/image_builder.h"
#include "export/fixture_blocks.h"

namespace quellon::test {

// An image with four series of the kinds the instrument logs, records one
// minute apart:
// 1. flow sensor with a Pt1000 probe, 30 % ethylene glycol;
// 2. a 4-20 mA pressure sensor, with readings below and above its range;
// 3. all eight channels, the flow's medium temperature from the Pt1000 value;
// 4. flow and both probes with invalid values (flow below the sensor's range,
//    temperatures outside 0-100 °C) and two records whose date or time is no
//    calendar moment (day 0; 31 April), between valid ones.
inline DeviceImageArray SeriesImage() {
    BlockSpec flow = FlowPt1000Block();
    flow.GlycolByte = 0x9E;
    flow.Records = {{PackTimeStamp(15, 6, 2012, 12, 30, 0), {50.0f, 20.0f}},
                    {PackTimeStamp(15, 6, 2012, 12, 31, 0), {35.5f, 18.5f}},
                    {PackTimeStamp(15, 6, 2012, 12, 32, 0), {70.25f, 40.0f}}};

    BlockSpec pressure;
    pressure.MeasuringPoint = "Pumpe 3";
    pressure.ValueCount = 1;
    pressure.ChannelMask = 0x80;
    for (int i = 0; float mA : {3.999f, 4.0f, 12.0f, 19.5f, 20.0f, 20.001f}) {
        pressure.Records.push_back({PackTimeStamp(2, 1, 2013, 8, i++, 0), {mA}});
    }

    BlockSpec all;
    all.MeasuringPoint = "Alle Kan\xE4le";
    all.CurrentUnitText = "m\xB3/h  ";
    all.VoltageUnitText = "V     ";
    all.PipeDiameter = 320;
    all.ValueCount = 8;
    all.ChannelMask = 0xFF;
    all.SensorCode = 4;
    all.Records = {{PackTimeStamp(28, 2, 2020, 23, 58, 0),
                    {12.5f, 60.0f, 22.0f, 21.5f, 7.25f, 8.5f, 3.3f, 9.0f}},
                   {PackTimeStamp(28, 2, 2020, 23, 59, 0),
                    {12.0f, 64.0f, 22.5f, 22.0f, 7.5f, 9.0f, 3.4f, 9.5f}},
                   {PackTimeStamp(29, 2, 2020, 0, 0, 0),
                    {11.5f, 66.0f, 23.0f, 22.5f, 7.75f, 9.5f, 3.5f, 10.0f}}};

    BlockSpec invalid;
    invalid.MeasuringPoint = std::string(
        "R\xFC"
        "cklauf\0\0\0\0\0\0\0\0",
        16);
    invalid.PipeDiameter = 200;
    invalid.ValueCount = 3;
    invalid.ChannelMask = 0x0E;
    invalid.SensorCode = 2;
    invalid.Records = {{PackTimeStamp(3, 4, 2021, 10, 0, 0), {40.0f, 25.0f, 24.5f}},
                       {PackTimeStamp(0, 4, 2021, 10, 1, 0), {0.0f, 25.0f, 24.5f}},
                       {PackTimeStamp(3, 4, 2021, 10, 2, 0), {40.0f, -0.5f, 100.5f}},
                       {PackTimeStamp(31, 4, 2021, 10, 3, 0), {45.0f, 30.0f, 101.0f}},
                       {PackTimeStamp(3, 4, 2021, 10, 4, 0), {45.0f, 30.0f, 29.5f}}};

    return ImageBuilder().Add(flow).Add(pressure).Add(all).Add(invalid).Image();
}

inline constexpr int kSeriesImageSeries = 4;

}  // namespace quellon::test
