// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace quellon {

class UsbAdapterLayer;

// What the adapter layer sees of one USB-serial port, for listing it to a user.
struct UsbSerialAdapter {
    int TtyNumber = 0;
    QString DevicePath;                      // <dev>/ttyUSB<k>
    std::int32_t ComPortNumber = 0;          // k + 1
    std::optional<std::string> Description;  // Windows-1252; nullopt when unreadable
    std::optional<std::uint16_t> VendorId;
    std::optional<std::uint16_t> ProductId;
    std::optional<QString> SerialNumber;  // the USB device's serial string, where it has one
    std::optional<QString> Driver;        // bound driver, e.g. "ftdi_sio"
    bool DeviceNodePresent = false;
    // The FTDI driver's latency timer of the port in milliseconds, where the
    // driver has one. (Its event character can be set but not read back.)
    std::optional<int> LatencyTimerMs;
    QString PortFolder;  // the port's sysfs folder, where the timer is set
};

// Every USB-serial port in the layer's sysfs tree, in the layer's order;
// nullopt when the list of ports cannot be read. Leaves the layer untouched.
std::optional<std::vector<UsbSerialAdapter>> ListUsbSerialAdapters(const UsbAdapterLayer& layer);

// The listed adapter whose device is the port (a "COM" name or a device path,
// see ResolvePortName; links followed); nullopt when the port belongs to no
// USB-serial adapter, a pseudo-terminal for one.
std::optional<UsbSerialAdapter> AdapterOfPort(const UsbAdapterLayer& layer, const QString& port);

}  // namespace quellon
