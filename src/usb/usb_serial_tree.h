// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace quellon {

// Reading the kernel's USB-serial devices out of a sysfs tree. Every function
// copes with missing files, broken links and unreadable attributes by
// returning nullopt; nothing here fails loudly.

// One port of the usb-serial bus: <sysfs>/bus/usb-serial/devices/ttyUSB<number>.
struct UsbSerialEntry {
    int Number = 0;
    QString Path;
};

// The highest tty number taken: its COM number (number + 1) still fits the
// 16-bit port number the program keeps.
inline constexpr int kMaxTtyNumber = 32766;

// <sysfs>/bus/usb-serial/devices
QString UsbSerialDevicesFolder(const QString& sysfsRoot);

// The ttyUSB<k> entries sorted by k (ttyUSB10 after ttyUSB9), broken links
// included. No usb-serial bus at all is an empty list; nullopt when the folder
// exists but cannot be listed.
std::optional<std::vector<UsbSerialEntry>> ListUsbSerialEntries(const QString& sysfsRoot);

// The USB device the port belongs to: the nearest folder above the resolved
// entry that has an idVendor attribute, searched no higher than the sysfs root.
std::optional<QString> UsbDeviceFolder(const UsbSerialEntry& entry, const QString& sysfsRoot);

// The bytes of a sysfs attribute without its line end.
std::optional<std::string> ReadAttribute(const QString& folder, const QString& name);

// The product string of a USB device folder as Windows-1252 text.
std::optional<std::string> ReadProductDescription(const QString& usbDeviceFolder);

// A four-digit hexadecimal id attribute (idVendor, idProduct).
std::optional<unsigned> ReadHexId(const QString& usbDeviceFolder, const QString& name);

// The name of the driver the port is bound to ("ftdi_sio"); nullopt when unbound.
std::optional<QString> BoundDriverName(const UsbSerialEntry& entry);

}  // namespace quellon
