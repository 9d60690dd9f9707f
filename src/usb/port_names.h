// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Turns a port name into a device path: "COM" + N (N >= 1, any letter case)
// names the adapter's /dev/ttyUSB<N-1>; a path containing '/' is used as it
// is; any other bare name (e.g. "ttyS0") is looked up in the device folder.
// An empty or malformed name ("COM", "COM0", "COMx") gives an empty string.
QString ResolvePortName(const QString& name, const QString& deviceFolder = QStringLiteral("/dev"));

}  // namespace quellon
