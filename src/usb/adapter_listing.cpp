// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/adapter_listing.h"

#include <QFileInfo>

#include "usb/adapter_layer.h"
#include "usb/port_names.h"
#include "usb/usb_serial_tree.h"

namespace quellon {

namespace {

// A whole number attribute in decimal; nullopt when it is missing or not a number.
std::optional<int> ReadNumberAttribute(const QString& folder, const QString& name) {
    const std::optional<std::string> text = ReadAttribute(folder, name);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const int n = QString::fromLatin1(*text).trimmed().toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

std::optional<std::vector<UsbSerialAdapter>> ListUsbSerialAdapters(const UsbAdapterLayer& layer) {
    const std::optional<std::vector<UsbSerialEntry>> entries =
        ListUsbSerialEntries(layer.SysfsRoot());
    if (!entries) {
        return std::nullopt;
    }
    std::vector<UsbSerialAdapter> adapters;
    for (const UsbSerialEntry& entry : *entries) {
        UsbSerialAdapter adapter;
        adapter.TtyNumber = entry.Number;
        adapter.ComPortNumber = ComNumberOfTty(entry.Number);
        adapter.DevicePath = ResolvePortName(ComPortName(adapter.ComPortNumber), layer.DeviceDir());
        adapter.DeviceNodePresent = QFileInfo::exists(adapter.DevicePath);
        adapter.Driver = BoundDriverName(entry);
        adapter.PortFolder = entry.Path;
        adapter.LatencyTimerMs = ReadNumberAttribute(entry.Path, QStringLiteral("latency_timer"));
        if (const std::optional<QString> usb = UsbDeviceFolder(entry, layer.SysfsRoot())) {
            adapter.Description = ReadProductDescription(*usb);
            if (const auto serial = ReadAttribute(*usb, QStringLiteral("serial"))) {
                adapter.SerialNumber = QString::fromStdString(*serial);
            }
            if (const auto id = ReadHexId(*usb, QStringLiteral("idVendor"))) {
                adapter.VendorId = static_cast<std::uint16_t>(*id);
            }
            if (const auto id = ReadHexId(*usb, QStringLiteral("idProduct"))) {
                adapter.ProductId = static_cast<std::uint16_t>(*id);
            }
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

std::optional<UsbSerialAdapter> AdapterOfPort(const UsbAdapterLayer& layer, const QString& port) {
    const QString device = ResolvePortName(port, layer.DeviceDir());
    if (device.isEmpty()) {
        return std::nullopt;
    }
    const QString target = QFileInfo(device).canonicalFilePath();
    std::optional<std::vector<UsbSerialAdapter>> adapters = ListUsbSerialAdapters(layer);
    for (UsbSerialAdapter& adapter : adapters.value_or(std::vector<UsbSerialAdapter>{})) {
        if (adapter.DevicePath == device ||
            (!target.isEmpty() && QFileInfo(adapter.DevicePath).canonicalFilePath() == target)) {
            return std::move(adapter);
        }
    }
    return std::nullopt;
}

}  // namespace quellon
