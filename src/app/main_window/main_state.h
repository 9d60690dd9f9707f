// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>

#include "archive/read_sidecar.h"
#include "device/device_image.h"
#include "quantities/flow_sensor_tables.h"

namespace quellon {

// The main window's part of the state record: the language, the data held and
// its flags. The connection and the request flags are the session's.
struct MainState {
    QString LanguageFilePath;
    DeviceImageArray DeviceImage{};
    FlowSensorTables FlowTables;  // FlowPerHertz .. FlowMinimum and SensorRow
    std::int16_t PictureIndex = 0;
    bool UnsavedData = false;
    bool DataPresent = false;
    bool DataArchived = false;  // the data held came from a read kept in the archive
    // The archived data file that holds the data held (a read kept there, or
    // one loaded from there), beside which their job is kept; empty for none.
    QString ArchivedFile;
    JobDetails Job;  // of the data held, for the reports of this run at least
    // What the data held are, for the title and the names the save dialogs
    // suggest: the data file loaded or saved last, else the read's moment.
    QString HeldFile;
    QDateTime ReadMoment;  // invalid when not known
};

}  // namespace quellon
