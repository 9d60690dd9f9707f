// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

namespace quellon {

class IniAccess;
class MainWindow;
class UserDialogs;

// Puts the series browser on the main window: an entry in the File menu after
// the CSV export, enabled whenever the export is (data present, no operation
// running), that opens the browser as a second window. The open browser follows
// the main window: a new image after a read or a load, a language button, a
// chosen unit.
// Its save dialogs start in the folders the settings file keeps; while one of
// its dialogs is shown, a requested read waits.
// The function returned opens the browser on the image held with the series of
// this number selected.
std::function<void(long long series)> AttachSeriesBrowser(MainWindow& window, const IniAccess& ini,
                                                          UserDialogs& dialogs,
                                                          std::function<char()> decimalSeparator,
                                                          const QString& settingsFile);

}  // namespace quellon
