// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

class MainWindow;

// Puts File → Report on the main window, after the series browser's entry and
// enabled as the CSV export is (data present, no operation running): the
// report of every series of the data held.
void AttachReportEntry(MainWindow& window);

}  // namespace quellon
