// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/adapter_layer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "usb/port_names.h"
#include "usb/usb_serial_tree.h"
#include "usb/version_number.h"

namespace quellon {

UsbAdapterLayer::UsbAdapterLayer(QString sysfsRoot, QString deviceDir,
                                 KernelReleaseSource kernelRelease)
    : sysfsRoot_(std::move(sysfsRoot)),
      deviceDir_(std::move(deviceDir)),
      kernelRelease_(std::move(kernelRelease)) {}

std::int32_t UsbAdapterLayer::FtListDevices(std::int32_t& count, std::string_view /*unused*/,
                                            std::uint32_t flags) {
    if (flags != kFtListNumberOnly) {
        return kFtInvalidParameter;
    }
    const std::optional<std::vector<UsbSerialEntry>> entries = ListUsbSerialEntries(sysfsRoot_);
    if (!entries) {
        return kFtIoError;
    }
    count = static_cast<std::int32_t>(entries->size());
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtListDevices(std::int32_t index, DescriptionBuffer& buffer,
                                            std::uint32_t flags) {
    if (flags != kFtListDescriptionByIndex) {
        return kFtInvalidParameter;
    }
    const std::optional<std::vector<UsbSerialEntry>> entries = ListUsbSerialEntries(sysfsRoot_);
    if (!entries) {
        return kFtIoError;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= entries->size()) {
        return kFtDeviceNotFound;
    }
    const std::optional<std::string> description = DescriptionOf((*entries)[index]);
    if (!description) {
        return kFtIoError;
    }
    const std::size_t length = std::min(description->size(), buffer.size() - 1);
    std::copy_n(description->begin(), length, buffer.begin());
    buffer[length] = '\0';
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtOpenEx(std::string_view description, std::uint32_t flags,
                                       std::int32_t& handle) {
    if (flags != kFtOpenByDescription) {
        return kFtInvalidParameter;
    }
    if (open_) {
        return kFtDeviceNotOpened;
    }
    description = description.substr(0, description.find('\0'));
    const std::optional<std::vector<UsbSerialEntry>> entries = ListUsbSerialEntries(sysfsRoot_);
    if (!entries) {
        return kFtIoError;
    }
    const auto match = std::find_if(entries->begin(), entries->end(), [&](const auto& entry) {
        return DescriptionOf(entry) == description;
    });
    if (match == entries->end()) {
        return kFtDeviceNotFound;
    }
    if (BoundDriverName(*match) != QString::fromLatin1(kDriverPresenceFile)) {
        return kFtDeviceNotOpened;
    }
    open_ = OpenDevice{nextHandle_, match->Number};
    handle = nextHandle_;
    nextHandle_ = nextHandle_ == INT32_MAX ? 1 : nextHandle_ + 1;
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtGetComPortNumber(std::int32_t handle, std::int32_t& comPortNumber) {
    if (!IsOpenHandle(handle)) {
        return kFtInvalidHandle;
    }
    const std::optional<std::vector<UsbSerialEntry>> entries = ListUsbSerialEntries(sysfsRoot_);
    if (!entries) {
        return kFtIoError;
    }
    const int number = open_->TtyNumber;
    const bool listed = std::any_of(entries->begin(), entries->end(),
                                    [number](const auto& entry) { return entry.Number == number; });
    if (!listed) {
        return kFtIoError;  // unplugged since it was opened
    }
    // Without a device node there is no port to talk through.
    comPortNumber =
        QFileInfo::exists(deviceDir_ + u'/' + UsbTtyName(number)) ? ComNumberOfTty(number) : -1;
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtClose(std::int32_t handle) {
    if (!IsOpenHandle(handle)) {
        return kFtInvalidHandle;
    }
    open_.reset();
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtGetLibraryVersion(std::int32_t& version) const {
    version = kUsbLayerVersion;
    return kFtOk;
}

std::int32_t UsbAdapterLayer::FtGetDriverVersion(std::int32_t handle, std::int32_t& version) {
    if (!IsOpenHandle(handle)) {
        return kFtInvalidHandle;
    }
    const std::optional<std::int32_t> kernel =
        kernelRelease_ ? KernelVersionFromRelease(kernelRelease_()) : std::nullopt;
    if (!kernel) {
        return kFtIoError;
    }
    version = *kernel;
    return kFtOk;
}

QString UsbAdapterLayer::GetSystemDir() const {
    return QDir::cleanPath(sysfsRoot_ + QStringLiteral("/bus/usb-serial/drivers")) + u'/';
}

std::int32_t UsbAdapterLayer::GetFTDeviceCount() {
    ftStatus_ = FtListDevices(ftDeviceCount_, "0", kFtListNumberOnly);
    return ftStatus_ == kFtOk ? ftDeviceCount_ : 0;
}

std::string UsbAdapterLayer::GetFTDeviceDescription(std::int32_t n) {
    DescriptionBuffer buffer;
    buffer.fill(' ');
    std::copy(ftDescription_.begin(), ftDescription_.end(), buffer.begin());
    ftStatus_ = FtListDevices(n, buffer, kFtListDescriptionByIndex);
    ftDescription_.assign(buffer.data(), kDescriptionLength);
    if (ftStatus_ != kFtOk) {
        return {};
    }
    return ftDescription_.substr(0, ftDescription_.find('\0'));
}

bool UsbAdapterLayer::OpenUsbDeviceByDescription(const std::string& description) {
    ftDescription_ = description + '\0';
    ftDescription_.resize(kDescriptionLength, ' ');
    ftStatus_ = FtOpenEx(ftDescription_, kFtOpenByDescription, ftHandle_);
    return ftStatus_ == kFtOk;
}

std::int32_t UsbAdapterLayer::GetComPort() {
    std::int32_t port = -1;
    ftStatus_ = FtGetComPortNumber(ftHandle_, port);
    return ftStatus_ == kFtOk ? port : -1;
}

std::int32_t UsbAdapterLayer::CloseFTDevice() {
    ftStatus_ = FtClose(ftHandle_);
    return ftStatus_;
}

bool UsbAdapterLayer::DriverPresent() const {
    return QFileInfo::exists(GetSystemDir() + QString::fromLatin1(kDriverPresenceFile));
}

bool UsbAdapterLayer::IsOpenHandle(std::int32_t handle) const {
    return open_ && open_->Handle == handle;
}

std::optional<std::string> UsbAdapterLayer::DescriptionOf(const UsbSerialEntry& entry) const {
    const std::optional<QString> device = UsbDeviceFolder(entry, sysfsRoot_);
    if (!device) {
        return std::nullopt;
    }
    return ReadProductDescription(*device);
}

}  // namespace quellon
