// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

namespace quellon {

class IniAccess;
class MainWindow;

// Puts "Earlier reads" into the File menu after the Load entry, enabled
// whenever Load is; it opens the Earlier reads as a second window that
// follows the language and lists the archive anew when it is opened and after
// every read and load. A read chosen there is loaded as Load does; a series
// chosen there is loaded so and then shown by `showSeries` (the series
// browser). The window's size and columns are kept in `settingsFile`.
void AttachEarlierReads(MainWindow& window, const IniAccess& ini, const QString& settingsFile,
                        std::function<void(long long series)> showSeries);

}  // namespace quellon
