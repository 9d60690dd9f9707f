// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

// Asks the serial driver behind the open descriptor for low latency
// (ASYNC_LOW_LATENCY; an FTDI adapter then sends short packets after 1 ms
// instead of 16 ms). Devices without serial settings, such as a
// pseudo-terminal, refuse quietly. True when the flag is set afterwards.
bool RequestLowLatency(int fd);

}  // namespace quellon
