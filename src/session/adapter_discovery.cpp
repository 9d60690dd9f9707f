// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/adapter_discovery.h"

#include "usb/adapter_layer.h"
#include "usb/instrument_adapter.h"

namespace quellon {

AdapterDiscovery DiscoverInstrumentAdapter(UsbAdapterLayer& usb, std::int16_t previousPort,
                                           std::int32_t& libraryVersion,
                                           std::int32_t& driverVersion) {
    AdapterDiscovery found;
    if (!usb.DriverPresent()) {
        found.Problem = DiscoveryProblem::NoDriver;
        return found;
    }
    if (usb.GetFTDeviceCount() == 0) {
        found.Problem = DiscoveryProblem::NoAdapter;
        return found;
    }
    usb.FtGetLibraryVersion(libraryVersion);
    for (std::int32_t n = 0; n < usb.FTDeviceCount(); ++n) {
        found.LastDescription = usb.GetFTDeviceDescription(n);
        if (!IsInstrumentAdapterDescription(found.LastDescription)) {
            continue;
        }
        if (!usb.OpenUsbDeviceByDescription(found.LastDescription)) {
            found.Problem = DiscoveryProblem::CannotOpen;
            found.OpenStatus = usb.FTStatus();
            return found;
        }
        usb.FtGetDriverVersion(usb.FTHandle(), driverVersion);
        const std::int32_t port = usb.GetComPort();
        usb.CloseFTDevice();
        if (port > 0 && port <= 32767) {
            found.ComPort = static_cast<std::int16_t>(port);
        } else {
            found.Problem = DiscoveryProblem::NoSerialDevice;
        }
        return found;
    }
    found.ComPort = previousPort;
    if (previousPort == 0) {
        found.Problem = DiscoveryProblem::NoMatchingAdapter;
    }
    return found;
}

}  // namespace quellon
