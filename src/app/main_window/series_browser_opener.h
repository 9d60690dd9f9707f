// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/main_window/read_holding_dialogs.h"
#include "app/series_browser/series_browser_window.h"

namespace quellon {

class MainWindow;

// Opens the series browser as a second window beside the main window and
// keeps it following the main window, also while hidden: a new image after a
// read or a load, a language button, a chosen unit. Its save dialogs start in
// the folders the settings file keeps; while one of its dialogs is shown, a
// requested read waits.
class SeriesBrowserOpener : public QObject {
public:
    SeriesBrowserOpener(MainWindow& window, SeriesBrowserServices services, QString settingsFile);

    // Opens the browser on the image held, or brings it to the front.
    void Open();
    // Opens it with the series of this number selected.
    void ShowSeries(long long number);

private:
    UnitChoice Units() const;
    void ShowImage();

    MainWindow& window_;
    ReadHoldingDialogs dialogs_;
    SeriesBrowserServices services_;
    QString settingsFile_;
    QPointer<SeriesBrowserWindow> browser_;
};

}  // namespace quellon
