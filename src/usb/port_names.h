// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// The one mapping between the adapter's port number as the program shows it
// ("COM" + N, N >= 1) and the kernel's USB-serial device /dev/ttyUSB<N-1>.
inline constexpr int ComNumberOfTty(int ttyNumber) {
    return ttyNumber + 1;
}
inline constexpr int TtyNumberOfCom(int comNumber) {
    return comNumber - 1;
}
// "COM" + N
QString ComPortName(int comNumber);
// "ttyUSB" + k, the device's name under /dev and in sysfs
QString UsbTtyName(int ttyNumber);
inline constexpr auto kUsbTtyPrefix = "ttyUSB";

// Turns a port name into a device path: "COM" + N (N >= 1, any letter case)
// names the adapter's /dev/ttyUSB<N-1>; a path containing '/' is used as it
// is; any other bare name (e.g. "ttyS0") is looked up in the device folder.
// An empty or malformed name ("COM", "COM0", "COMx") gives an empty string.
QString ResolvePortName(const QString& name, const QString& deviceFolder = QStringLiteral("/dev"));

}  // namespace quellon
