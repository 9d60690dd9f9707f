// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quellon {

// The part of the program's state record that belongs to the conversation with
// the instrument: the connection found by the supervisor and the requests that
// buttons leave for its tick.
struct SessionState {
    bool ExitRequested = false;
    std::int16_t ComPortNumber = 0;  // 0: no instrument reachable; never negative
    std::int32_t DriverVersion = 0;
    std::int32_t LibraryVersion = 0;
    bool SetTimeRequested = false;
    bool ReadRequested = false;
    // The requested read reads the whole memory, whatever the archive holds.
    bool FullReadRequested = false;
};

}  // namespace quellon
