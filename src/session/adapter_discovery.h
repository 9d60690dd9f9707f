// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace quellon {

class UsbAdapterLayer;

// Why the search found no port, for the messages of the front ends.
enum class DiscoveryProblem {
    None,
    NoDriver,           // the USB-serial driver is not loaded
    NoAdapter,          // no USB-serial device at all
    NoMatchingAdapter,  // devices, none with the instrument's description
    CannotOpen,         // the matching adapter cannot be opened
    NoSerialDevice,     // the matching adapter has no serial device node
};

struct AdapterDiscovery {
    std::int16_t ComPort = 0;     // "COM" number of the instrument's port; 0: none
    std::string LastDescription;  // the USB description examined last
    DiscoveryProblem Problem = DiscoveryProblem::None;
    std::int32_t OpenStatus = 0;  // the layer's status after a failed open
};

// Looks for the instrument's USB adapter: the first listed device whose
// description is the instrument's is opened, its versions are read into
// libraryVersion / driverVersion and its COM port number taken. When devices
// are listed but none matches, previousPort is kept, so a port the program holds
// open itself (and which then may not show its description) stays in use.
AdapterDiscovery DiscoverInstrumentAdapter(UsbAdapterLayer& usb, std::int16_t previousPort,
                                           std::int32_t& libraryVersion,
                                           std::int32_t& driverVersion);

}  // namespace quellon
