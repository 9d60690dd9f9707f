// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/data_commands.h"

namespace quellon {

DataCommandStates DataCommandsFor(const DataCommandInputs& in) {
    const bool busy =
        in.ReadRunning || in.ReadWaiting || in.ClockSettingRunning || in.FileCommandRunning;
    DataCommandStates s;
    s.Read = !busy;
    s.Save = !busy && in.DataPresent;
    // A clock request only waits for its tick; it is refused while the
    // instrument is busy with the clock or a read.
    s.SetClock = !in.ClockSettingRunning && !in.ReadRunning;
    s.StopRead = in.ReadRunning || in.ReadWaiting;
    return s;
}

}  // namespace quellon
