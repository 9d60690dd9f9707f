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
        found.problem = DiscoveryProblem::NoDriver;
        return found;
    }
    if (usb.GetFTDeviceCount() == 0) {
        found.problem = DiscoveryProblem::NoAdapter;
        return found;
    }
    usb.FT_GetLibraryVersion(libraryVersion);
    for (std::int32_t n = 0; n < usb.FTDeviceCount(); ++n) {
        found.lastDescription = usb.GetFTDeviceDescription(n);
        if (!IsInstrumentAdapterDescription(found.lastDescription)) {
            continue;
        }
        if (!usb.Open_USB_Device_By_Description(found.lastDescription)) {
            found.problem = DiscoveryProblem::CannotOpen;
            found.openStatus = usb.FTStatus();
            return found;
        }
        usb.FT_GetDriverVersion(usb.FTHandle(), driverVersion);
        const std::int32_t port = usb.GetComPort();
        usb.CloseFTDevice();
        if (port > 0 && port <= 32767) {
            found.comPort = static_cast<std::int16_t>(port);
        } else {
            found.problem = DiscoveryProblem::NoSerialDevice;
        }
        return found;
    }
    found.comPort = previousPort;
    if (previousPort == 0) {
        found.problem = DiscoveryProblem::NoMatchingAdapter;
    }
    return found;
}

}  // namespace quellon
