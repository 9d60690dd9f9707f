// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/port_failure.h"

namespace quellon {

QString PortFailureMessage(PortFailure failure, const QString& device, const QString& detail) {
    QString text;
    switch (failure) {
        case PortFailure::BadName:
            text = QStringLiteral(
                       "\"%1\" is not a serial port name; use COM1, COM2, ... or a device "
                       "path such as /dev/ttyUSB0.")
                       .arg(device);
            break;
        case PortFailure::NotFound:
            text = QStringLiteral("Serial port %1 does not exist. Is the adapter plugged in?")
                       .arg(device);
            break;
        case PortFailure::NoPermission:
            text = QStringLiteral(
                       "No permission to open serial port %1. The user may need to be in the "
                       "'dialout' group (sudo usermod -aG dialout $USER, then log in again).")
                       .arg(device);
            break;
        case PortFailure::Busy:
            text = QStringLiteral(
                       "Serial port %1 is busy or locked by another program (for example "
                       "ModemManager, brltty or a second copy of this program).")
                       .arg(device);
            break;
        case PortFailure::BadSettings:
            text = QStringLiteral("Serial port %1 does not accept the line settings.").arg(device);
            break;
        case PortFailure::NotOpen:
            text = QStringLiteral("Serial port %1 is not open.")
                       .arg(device.isEmpty() ? QStringLiteral("-") : device);
            break;
        case PortFailure::Gone:
            text =
                QStringLiteral("Serial port %1 has gone away (adapter unplugged or device closed).")
                    .arg(device);
            break;
        case PortFailure::Other:
            text = QStringLiteral("Serial port %1 could not be used.").arg(device);
            break;
    }
    if (!detail.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(detail);
    }
    return text;
}

}  // namespace quellon
