// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "usb/ft_status.h"
#include "usb/kernel_version.h"

namespace quellon {

struct UsbSerialEntry;

// The USB adapter layer: finds the instrument's USB-serial adapter among the
// kernel's USB-serial devices in sysfs and tells its port.
//
// The Ft* calls are the driver interface the connection logic was written
// against, served from sysfs: the devices are <sysfs>/bus/usb-serial/devices/
// ttyUSB<k> in the order of k, a device's description is the product string of
// the USB device it belongs to, opening by description picks the first listed
// device with that description (a device bound to another driver than ftdi_sio
// cannot be opened), its COM port number is k + 1 while <dev>/ttyUSB<k>
// exists (-1 otherwise), the library version is this layer's own and the
// driver version the running kernel's.
//
// Above them sit the wrappers the supervisor calls, with the module values
// FTHandle, FTStatus, FTDeviceCount and the 50-character FTDescription. No call
// shows a message or throws; failures are status codes and failure values.
class UsbAdapterLayer {
public:
    using KernelReleaseSource = std::function<std::string()>;

    // What FtListDevices may write into for a description: 63 bytes and a NUL.
    static constexpr std::size_t kDescriptionBufferSize = 64;
    using DescriptionBuffer = std::array<char, kDescriptionBufferSize>;
    // FTDescription always holds exactly this many characters.
    static constexpr std::size_t kDescriptionLength = 50;

    explicit UsbAdapterLayer(QString sysfsRoot = QStringLiteral("/sys"),
                             QString deviceDir = QStringLiteral("/dev"),
                             KernelReleaseSource kernelRelease = RunningKernelRelease);

    // The driver calls. Results are written only on success.

    // Count mode (kFtListNumberOnly): the number of devices. The text argument
    // is not used in this mode.
    std::int32_t FtListDevices(std::int32_t& count, std::string_view unused, std::uint32_t flags);
    // Description by index (kFtListDescriptionByIndex): the description of
    // device index as a NUL-terminated text, cut to fit the buffer.
    std::int32_t FtListDevices(std::int32_t index, DescriptionBuffer& buffer, std::uint32_t flags);
    // Open by description (kFtOpenByDescription); the description is read up
    // to its first NUL. One device can be open at a time.
    std::int32_t FtOpenEx(std::string_view description, std::uint32_t flags, std::int32_t& handle);
    std::int32_t FtGetComPortNumber(std::int32_t handle, std::int32_t& comPortNumber);
    std::int32_t FtClose(std::int32_t handle);
    std::int32_t FtGetLibraryVersion(std::int32_t& version) const;
    std::int32_t FtGetDriverVersion(std::int32_t handle, std::int32_t& version);

    // The wrappers.

    // The folder in which the driver's presence shows: <sysfs>/bus/usb-serial/
    // drivers/, ending in exactly one "/".
    QString GetSystemDir() const;
    // 0 on failure; FTDeviceCount then keeps its value.
    std::int32_t GetFTDeviceCount();
    // Windows-1252 text, at most 50 characters; empty on failure.
    std::string GetFTDeviceDescription(std::int32_t n);
    // True when opened; FTHandle then names the device.
    bool OpenUsbDeviceByDescription(const std::string& description);
    // -1 on failure or when the device has no port.
    std::int32_t GetComPort();
    std::int32_t CloseFTDevice();

    // Whether kDriverPresenceFile exists in GetSystemDir().
    bool DriverPresent() const;

    const QString& SysfsRoot() const { return sysfsRoot_; }
    const QString& DeviceDir() const { return deviceDir_; }

    // The module values.
    std::int32_t FTHandle() const { return ftHandle_; }
    std::int32_t FTStatus() const { return ftStatus_; }
    std::int32_t FTDeviceCount() const { return ftDeviceCount_; }
    const std::string& FTDescription() const { return ftDescription_; }

private:
    struct OpenDevice {
        std::int32_t Handle = 0;
        int TtyNumber = 0;
    };

    bool IsOpenHandle(std::int32_t handle) const;
    // The description of a listed port as a driver would report it.
    std::optional<std::string> DescriptionOf(const UsbSerialEntry& entry) const;

    QString sysfsRoot_;
    QString deviceDir_;
    KernelReleaseSource kernelRelease_;
    std::optional<OpenDevice> open_;
    std::int32_t nextHandle_ = 1;

    std::int32_t ftHandle_ = 0;
    std::int32_t ftStatus_ = kFtOk;
    std::int32_t ftDeviceCount_ = 0;
    std::string ftDescription_ = std::string(kDescriptionLength, ' ');
};

// The file in GetSystemDir() whose presence stands for the driver: the folder of
// the kernel's FTDI USB-serial driver.
inline constexpr std::string_view kDriverPresenceFile = "ftdi_sio";

}  // namespace quellon
