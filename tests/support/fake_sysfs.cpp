// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_sysfs.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>

namespace quellon::test {

namespace {

bool WriteFile(const QString& path, const std::string& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const auto size = static_cast<qint64>(content.size());
    return file.write(content.data(), size) == size;
}

bool MakeLink(const QString& target, const QString& link) {
    std::error_code error;
    std::filesystem::create_symlink(target.toStdString(), link.toStdString(), error);
    return !error;
}

bool RemoveAll(const QString& path) {
    std::error_code error;
    std::filesystem::remove_all(path.toStdString(), error);
    return !error;
}

// Adds read rights for others to the folder and all below it, and the right to
// enter the folders; the links' targets are inside.
bool OpenToOthers(const QString& folder) {
    namespace fs = std::filesystem;
    const auto open = [](const fs::path& path, bool isFolder) {
        std::error_code error;
        fs::permissions(
            path,
            isFolder ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read,
            fs::perm_options::add, error);
        return !error;
    };
    std::error_code error;
    bool ok = open(folder.toStdString(), true);
    for (fs::recursive_directory_iterator it(folder.toStdString(), error), end;
         ok && !error && it != end; it.increment(error)) {
        if (!it->is_symlink()) {
            ok = open(it->path(), it->is_directory());
        }
    }
    return ok && !error;
}

constexpr const char* kHub = "/devices/pci0000:00/0000:00:14.0/usb1";

}  // namespace

FakeSysfs::FakeSysfs(const FakeSysfsTree& tree) {
    if (!dir_.isValid()) {
        return;
    }
    const QString sys = SysfsRoot();
    const QString hub = sys + QString::fromLatin1(kHub);
    bool ok = QDir().mkpath(sys + QStringLiteral("/bus/usb-serial/devices")) &&
              QDir().mkpath(sys + QStringLiteral("/bus/usb-serial/drivers")) &&
              QDir().mkpath(DeviceDir()) && QDir().mkpath(hub) &&
              WriteFile(hub + QStringLiteral("/idVendor"), "1d6b\n") &&
              WriteFile(hub + QStringLiteral("/idProduct"), "0002\n") &&
              WriteFile(hub + QStringLiteral("/product"), "xHCI Host Controller\n") &&
              SetDriverPresent(tree.DriverPresent);
    for (const FakeUsbSerialDevice& device : tree.Devices) {
        ok = ok && AddDevice(device);
    }
    valid_ = ok && (!tree.ReadableByOthers || OpenToOthers(dir_.path()));
}

QString FakeSysfs::SysfsRoot() const {
    return dir_.path() + QStringLiteral("/sys");
}

QString FakeSysfs::DeviceDir() const {
    return dir_.path() + QStringLiteral("/dev");
}

QString FakeSysfs::UsbDevicePath(int ttyNumber) const {
    return SysfsRoot() + QString::fromLatin1(kHub) + QStringLiteral("/1-%1").arg(ttyNumber + 1);
}

bool FakeSysfs::AddDevice(const FakeUsbSerialDevice& device) {
    const QString tty = QStringLiteral("ttyUSB%1").arg(device.TtyNumber);
    const QString usb = UsbDevicePath(device.TtyNumber);
    const QString interfaceName = QStringLiteral("1-%1:1.0").arg(device.TtyNumber + 1);
    const QString port = usb + u'/' + interfaceName + u'/' + tty;
    const QString entry = SysfsRoot() + QStringLiteral("/bus/usb-serial/devices/") + tty;
    if (!QDir().mkpath(port) ||
        !WriteFile(usb + QStringLiteral("/idVendor"), device.IdVendor + '\n') ||
        !WriteFile(usb + QStringLiteral("/idProduct"), device.IdProduct + '\n') ||
        !WriteFile(usb + u'/' + interfaceName + QStringLiteral("/bInterfaceNumber"), "00\n")) {
        return false;
    }
    if (device.Serial && !WriteFile(usb + QStringLiteral("/serial"), *device.Serial + '\n')) {
        return false;
    }
    if (device.LatencyTimer &&
        !WriteFile(port + QStringLiteral("/latency_timer"), *device.LatencyTimer + '\n')) {
        return false;
    }
    if (device.UnreadableProduct) {
        // A folder where the attribute should be: opening it for reading fails,
        // even with the rights of root.
        if (!QDir().mkpath(usb + QStringLiteral("/product"))) {
            return false;
        }
    } else if (device.Product &&
               !WriteFile(usb + QStringLiteral("/product"), *device.Product + '\n')) {
        return false;
    }
    if (!device.Driver.empty()) {
        const QString driver =
            QStringLiteral("/bus/usb-serial/drivers/") + QString::fromStdString(device.Driver);
        if (device.Driver != "ftdi_sio" && !QDir().mkpath(SysfsRoot() + driver)) {
            return false;
        }
        if (!MakeLink(SysfsRoot() + driver, port + QStringLiteral("/driver"))) {
            return false;
        }
    }
    // Relative, as the kernel links them.
    const QString target = device.BrokenLink
                               ? QStringLiteral("../../../devices/gone/") + tty
                               : QStringLiteral("../../..") + QString::fromLatin1(kHub) +
                                     QStringLiteral("/1-%1/").arg(device.TtyNumber + 1) +
                                     interfaceName + u'/' + tty;
    if (!MakeLink(target, entry)) {
        return false;
    }
    return !device.DeviceNode || WriteFile(DeviceDir() + u'/' + tty, {});
}

bool FakeSysfs::RemoveDevice(int ttyNumber) {
    const QString tty = QStringLiteral("ttyUSB%1").arg(ttyNumber);
    return RemoveAll(SysfsRoot() + QStringLiteral("/bus/usb-serial/devices/") + tty) &&
           RemoveAll(UsbDevicePath(ttyNumber)) && RemoveAll(DeviceDir() + u'/' + tty);
}

bool FakeSysfs::SetDriverPresent(bool present) {
    const QString driver = SysfsRoot() + QStringLiteral("/bus/usb-serial/drivers/ftdi_sio");
    return present ? QDir().mkpath(driver) : RemoveAll(driver);
}

bool FakeSysfs::MakeDeviceListUnreadable() {
    const QString devices = SysfsRoot() + QStringLiteral("/bus/usb-serial/devices");
    return RemoveAll(devices) && WriteFile(devices, "not a folder\n");
}

}  // namespace quellon::test
