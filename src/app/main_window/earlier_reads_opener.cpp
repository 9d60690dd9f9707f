// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/earlier_reads_opener.h"

#include <QLineEdit>

#include "app/common/window_placement.h"
#include "app/main_window/main_window.h"
#include "settings/window_sizes.h"

namespace quellon {

EarlierReadsOpener::EarlierReadsOpener(MainWindow& window, const IniAccess& ini,
                                       QString settingsFile,
                                       std::function<void(long long series)> showSeries)
    : QObject(&window),
      window_(window),
      ini_(ini),
      settingsFile_(std::move(settingsFile)),
      showSeries_(std::move(showSeries)) {
    // A complete read may have added a file; a hidden list is listed when it
    // is opened again.
    connect(&window, &MainWindow::ImageReplaced, this, [this] {
        if (list_ && list_->isVisible()) {
            list_->ListReads();
        }
    });
    connect(&window, &MainWindow::LanguageChanged, this, [this] {
        if (list_) {
            list_->SetLanguage(window_.State().LanguageFilePath);
        }
    });
}

void EarlierReadsOpener::SetLoadEnabled(bool enabled) {
    if (enabled == loadEnabled_) {
        return;
    }
    loadEnabled_ = enabled;
    if (list_) {
        list_->SetLoadEnabled(enabled);
    }
}

void EarlierReadsOpener::Open() {
    if (!list_) {
        EarlierReadsActions actions{
            [this](const QString& path) { window_.LoadNamedDataFile(path); },
            [this](const QString& path, long long series) {
                if (window_.LoadNamedDataFile(path)) {
                    showSeries_(series);
                }
            }};
        list_ = new EarlierReadsWindow(ini_, std::move(actions), &window_);
        list_->SetSettingsFile(settingsFile_);
        list_->SetLoadEnabled(loadEnabled_);
        // A size the user gave it is kept, also where that covers part of the
        // main window.
        const std::optional<QSize> kept =
            RememberedSize(settingsFile_, EarlierReadsWindow::kSizeKey);
        PlaceBesideOwner(*list_, window_, kept.value_or(EarlierReadsWindow::kPreferredSize),
                         kept.value_or(EarlierReadsWindow::kLeastSize));
    }
    // Setting the language lists the archive anew.
    list_->SetLanguage(window_.State().LanguageFilePath);
    list_->show();
    list_->raise();
    list_->activateWindow();
    list_->SearchField()->setFocus();
}

}  // namespace quellon
