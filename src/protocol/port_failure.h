// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Why a serial port could not be used, in words a user can act on.
enum class PortFailure {
    BadName,       // not a port name at all
    NotFound,      // no such device
    NoPermission,  // the device exists but may not be opened by this user
    Busy,          // another program holds the port (lock file or exclusive open)
    BadSettings,   // line settings not understood or not accepted by the driver
    NotOpen,       // an operation on a closed port
    Gone,          // the device vanished or failed during a transfer
    Other,
};

// The message for a failure on the port `device` (the name as given for
// BadName); `detail` is the system's own text and is appended when not empty.
QString PortFailureMessage(PortFailure failure, const QString& device, const QString& detail = {});

}  // namespace quellon
