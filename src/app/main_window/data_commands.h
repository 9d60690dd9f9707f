// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

// What decides whether the main window's data commands can be used.
struct DataCommandInputs {
    bool ReadRunning = false;          // the read talks to the instrument
    bool ReadWaiting = false;          // a read is requested and not yet running
    bool ClockSettingRunning = false;  // the instrument's clock is being written
    bool FileCommandRunning = false;   // a save, load or export, its dialogs included
    bool DataPresent = false;          // the image holds data to save and export
};

// Which of them are enabled. Nothing that reads, loads, saves or exports can
// start while any other of these runs or while a read waits; Stop is there for
// a read that runs or waits.
struct DataCommandStates {
    bool Read = false;  // and Load, and the Earlier reads
    bool Save = false;  // and the CSV export, the series browser and the report
    bool SetClock = false;
    bool StopRead = false;

    bool operator==(const DataCommandStates&) const = default;
};

DataCommandStates DataCommandsFor(const DataCommandInputs& in);

}  // namespace quellon
