// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

namespace quellon::test {

// One USB-serial port of a fake tree: a USB device (idVendor, idProduct,
// product) with one interface that carries ttyUSB<ttyNumber>, laid out as the
// kernel does, and listed on the usb-serial bus through a relative link.
struct FakeUsbSerialDevice {
    int TtyNumber = 0;
    std::optional<std::string> Product = "FT232R USB UART";  // UTF-8; nullopt: no attribute
    std::string IdVendor = "0403";
    std::string IdProduct = "6001";
    std::optional<std::string> Serial = std::nullopt;  // the serial attribute; nullopt: none
    std::string Driver = "ftdi_sio";                   // bound driver; empty: unbound
    bool UnreadableProduct = false;  // the product attribute exists but cannot be read
    bool BrokenLink = false;         // the bus entry points nowhere
    bool DeviceNode = true;          // <dev>/ttyUSB<k> exists
    // The FTDI driver's latency_timer attribute of the port; nullopt: not there.
    std::optional<std::string> LatencyTimer = std::nullopt;
};

struct FakeSysfsTree {
    bool DriverPresent = true;  // <sysfs>/bus/usb-serial/drivers/ftdi_sio exists
    std::vector<FakeUsbSerialDevice> Devices;
    // Other users may read the tree as built here, as they may read /sys and
    // /dev: for a program run as another user.
    bool ReadableByOthers = false;
};

// A sysfs tree and a device folder in a temporary folder, removed with the
// object. The USB devices hang below a root hub that has a product string of
// its own, as on a real machine. Every change reports whether it worked.
class FakeSysfs {
public:
    explicit FakeSysfs(const FakeSysfsTree& tree = {});

    // The temporary folder and everything the tree asked for were created.
    bool IsValid() const { return valid_; }
    QString SysfsRoot() const;
    QString DeviceDir() const;

    // Plugging in and out.
    bool AddDevice(const FakeUsbSerialDevice& device);
    bool RemoveDevice(int ttyNumber);
    bool SetDriverPresent(bool present);
    // Replaces the bus's device folder by a file, so the port list cannot be read.
    bool MakeDeviceListUnreadable();

private:
    QString UsbDevicePath(int ttyNumber) const;

    QTemporaryDir dir_;
    bool valid_ = false;
};

}  // namespace quellon::test
