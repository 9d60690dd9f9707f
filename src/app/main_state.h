#pragma once

#include <cstdint>

#include <QString>

#include "device/device_image.h"
#include "export/flow_sensor_tables.h"

namespace quellon {

// The main window's state record: request flags, data flags, the connection and
// the image. Buttons only raise flags here; the supervisor's tick serves them.
struct MainState {
    QString LanguageFilePath;
    bool ExitRequested = false;
    std::int16_t ComPortNumber = 0;  // 0: no instrument reachable; never negative
    std::int32_t DriverVersion = 0;
    std::int32_t LibraryVersion = 0;
    bool SetTimeRequested = false;
    bool ReadRequested = false;
    DeviceImageArray DeviceImage{};
    FlowSensorTables FlowTables;  // FlowPerHertz .. FlowMinimum and SensorRow
    std::int16_t PictureIndex = 0;
    bool UnsavedData = false;
    bool DataPresent = false;
};

}  // namespace quellon
