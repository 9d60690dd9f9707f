// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/image_builder.h"

namespace quellon::test {

// The block of the flow_pt1000 fixture: flow sensor and Pt1000 probe, three
// records, as the instrument writes it.
inline BlockSpec FlowPt1000Block() {
    BlockSpec b;
    b.MeasuringPoint = "Heizraum K\xE4lte  ";
    b.PipeDiameter = 250;
    b.ValueCount = 2;
    b.ChannelMask = 0x06;
    b.SensorCode = 3;
    b.Records = {{PackTimeStamp(15, 6, 2012, 12, 30, 45), {50.0f, 20.0f}},
                 {PackTimeStamp(1, 1, 2013, 0, 0, 5), {35.5f, 18.5f}},
                 {PackTimeStamp(28, 2, 2020, 23, 59, 59), {10.0f, 20.0f}}};
    return b;
}

}  // namespace quellon::test
