// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/series_browser_opener.h"

#include <QComboBox>

#include "app/common/window_placement.h"
#include "app/main_window/main_window.h"

namespace quellon {

namespace {

// The browser's table and a plot still readable beside each other.
constexpr QSize kLeastBrowserSize{640, 400};

}  // namespace

// Creates the series browser at its first opening and from then on passes the main window's
// changes to it. The image, language and units are read from the main window at the moment of each
// change, so no copy of them is kept here. Until a browser exists the signals do nothing, and Open
// hands over the current state when it makes one.
SeriesBrowserOpener::SeriesBrowserOpener(MainWindow& window, SeriesBrowserServices services,
                                         QString settingsFile)
    : QObject(&window),
      window_(window),
      dialogs_(*services.Dialogs, window.Session()),
      services_(std::move(services)),
      settingsFile_(std::move(settingsFile)) {
    // The browser gets the dialogs that hold back reads. They were built from the original
    // pointer, which had to be taken before this line replaces it.
    services_.Dialogs = &dialogs_;
    // A hidden browser follows too: reopened, it shows the image held now.
    connect(&window, &MainWindow::ImageReplaced, this, [this] {
        if (browser_) {
            ShowImage();
        }
    });
    connect(&window, &MainWindow::LanguageChanged, this, [this] {
        if (browser_) {
            browser_->SetLanguage(window_.State().LanguageFilePath);
        }
    });
    const MainWindowControls& c = window.Controls();
    for (QComboBox* list :
         {c.FlowUnitList, c.TemperatureUnitList, c.SpeedUnitList, c.PressureUnitList}) {
        // This signal comes only from a choice by the user, not when ApplyLanguageTexts refills
        // the lists and sets their index.
        connect(list, &QComboBox::activated, this, [this] {
            if (browser_) {
                browser_->SetUnits(Units());
            }
        });
    }
}

void SeriesBrowserOpener::ShowSeries(long long number) {
    // Must come first, as it makes the browser if there is none yet.
    Open();
    browser_->SelectSeries(number);
}

void SeriesBrowserOpener::Open() {
    // The pointer becomes null by itself when the window is destroyed, so the next call builds a
    // new one. A hidden browser is still there and is only shown again.
    if (!browser_) {
        browser_ = new SeriesBrowserWindow(services_, &window_);
        browser_->SetSettingsFile(settingsFile_);
        browser_->SetUnits(Units());
        browser_->SetLanguage(window_.State().LanguageFilePath);
        ShowImage();
        // Beside the main window, fully on its screen, smaller where the screen is.
        PlaceBesideOwner(*browser_, window_, SeriesBrowserWindow::kPreferredSize,
                         kLeastBrowserSize);
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

UnitChoice SeriesBrowserOpener::Units() const {
    const MainWindowControls& c = window_.Controls();
    // By position: flow, temperature, speed, pressure.
    return {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
            c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()};
}

void SeriesBrowserOpener::ShowImage() {
    browser_->SetImage(window_.State().DeviceImage, window_.State().FlowTables);
}

}  // namespace quellon
