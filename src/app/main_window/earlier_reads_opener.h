// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/earlier_reads/earlier_reads_window.h"

namespace quellon {

class MainWindow;

// Opens the Earlier reads as a second window beside the main window; it
// follows the language and lists the archive anew when it is opened and after
// every read and load. A read chosen there is loaded as Load does; a series
// chosen there is loaded so and then shown by `showSeries` (the series
// browser). The window's size and columns are kept in `settingsFile`.
class EarlierReadsOpener : public QObject {
public:
    EarlierReadsOpener(MainWindow& window, const IniAccess& ini, QString settingsFile,
                       std::function<void(long long series)> showSeries);

    // Opens the list, or brings it to the front, with the search field focused.
    void Open();
    // Whether the list may load: while Load may. Given at every change of the
    // data commands; the open list hears only of a change.
    void SetLoadEnabled(bool enabled);

private:
    MainWindow& window_;
    const IniAccess& ini_;
    QString settingsFile_;
    std::function<void(long long series)> showSeries_;
    bool loadEnabled_ = false;
    QPointer<EarlierReadsWindow> list_;
};

}  // namespace quellon
