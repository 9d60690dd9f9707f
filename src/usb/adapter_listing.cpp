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
        adapter.ttyNumber = entry.number;
        adapter.devicePath =
            ResolvePortName(QStringLiteral("COM%1").arg(entry.number + 1), layer.DeviceDir());
        adapter.comPortNumber = entry.number + 1;
        adapter.deviceNodePresent = QFileInfo::exists(adapter.devicePath);
        adapter.driver = BoundDriverName(entry);
        adapter.portFolder = entry.path;
        adapter.latencyTimerMs = ReadNumberAttribute(entry.path, QStringLiteral("latency_timer"));
        if (const std::optional<QString> usb = UsbDeviceFolder(entry, layer.SysfsRoot())) {
            adapter.description = ReadProductDescription(*usb);
            if (const auto serial = ReadAttribute(*usb, QStringLiteral("serial"))) {
                adapter.serialNumber = QString::fromStdString(*serial);
            }
            if (const auto id = ReadHexId(*usb, QStringLiteral("idVendor"))) {
                adapter.vendorId = static_cast<std::uint16_t>(*id);
            }
            if (const auto id = ReadHexId(*usb, QStringLiteral("idProduct"))) {
                adapter.productId = static_cast<std::uint16_t>(*id);
            }
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

}  // namespace quellon
