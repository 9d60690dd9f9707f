// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser_link.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include "app/main_window.h"
#include "app/screen_fit.h"
#include "app/series_browser_window.h"
#include "app/window_placement.h"
#include "settings/ansi_text.h"

namespace quellon {

namespace {

// Ties a lazily made browser window to the main window through one entry in its File menu. Nothing
// is built until the entry is first triggered; Open then creates the window and hands it units,
// language and image before showing it. From then on the main window's signals push each change
// into it, and the handlers skip the browser while there is none. The link is a child of the main
// window and so lives as long as that does.
class SeriesBrowserLink : public QObject {
public:
    SeriesBrowserLink(MainWindow& window, SeriesBrowserServices services)
        : QObject(&window), window_(window), services_(std::move(services)) {
        const MainWindowControls& c = window.Controls();
        entry_ = new QAction(c.FileMenu);
        entry_->setObjectName(QStringLiteral("mnu_series"));
        entry_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
        const QList<QAction*> entries = c.FileMenu->actions();
        // When the CSV entry is last, the null position appends the new entry; were it missing,
        // indexOf would give -1 and the entry would go to the top of the menu.
        const qsizetype csv = entries.indexOf(c.CsvExportEntry);
        c.FileMenu->insertAction(csv + 1 < entries.size() ? entries[csv + 1] : nullptr, entry_);
        // The signal connected below reports only changes, so the starting state has to be worked
        // out here.
        entry_->setEnabled(c.CsvExportEntry->isEnabled() && window.State().DataPresent);
        ApplyLanguage();

        connect(entry_, &QAction::triggered, this, &SeriesBrowserLink::Open);
        connect(c.CsvExportEntry, &QAction::enabledChanged, this, [this](bool enabled) {
            entry_->setEnabled(enabled && window_.State().DataPresent);
        });
        // A hidden browser follows too: reopened, it shows the image held now.
        connect(&window, &MainWindow::ImageReplaced, this, [this] {
            if (browser_) {
                ShowImage();
            }
        });
        connect(&window, &MainWindow::LanguageChanged, this, &SeriesBrowserLink::ApplyLanguage);
        for (QComboBox* list :
             {c.FlowUnitList, c.TemperatureUnitList, c.SpeedUnitList, c.PressureUnitList}) {
            // Qt emits activated only for a choice by the user; an index set by code does not
            // reach the browser this way.
            connect(list, &QComboBox::activated, this, [this] {
                if (browser_) {
                    browser_->SetUnits(Units());
                }
            });
        }
    }

private:
    UnitChoice Units() const {
        const MainWindowControls& c = window_.Controls();
        return {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
                c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()};
    }

    // Needs an existing browser; callers check or create it first.
    void ShowImage() {
        browser_->SetImage(window_.State().DeviceImage, window_.State().FlowTables);
    }

    void ApplyLanguage() {
        const QString& path = window_.State().LanguageFilePath;
        // Its "&" marks the entry's Alt letter, as in every menu text.
        entry_->setText(AnsiToUnicode(services_.Ini->ReadIniString(path, "menu", "series")));
        if (browser_) {
            browser_->SetLanguage(path);
        }
    }

    void Open() {
        // The pointer clears itself when the window is destroyed, so a new one is then built and
        // placed; a merely hidden one keeps its position and size.
        if (!browser_) {
            browser_ = new SeriesBrowserWindow(services_, &window_);
            browser_->SetUnits(Units());
            browser_->SetLanguage(window_.State().LanguageFilePath);
            ShowImage();
            Place();
        }
        browser_->show();
        browser_->raise();
        browser_->activateWindow();
    }

    // Beside the main window, fully on its screen, smaller where the screen is.
    void Place() {
        const QScreen* screen = window_.screen();
        if (screen == nullptr) {
            return;
        }
        // Before it is shown the browser has no frame yet: it gets the main window's.
        const QMargins frame = FrameMargins(window_);
        const QRect placed =
            PlaceBeside(window_.frameGeometry(), SeriesBrowserWindow::kPreferredSize, frame,
                        screen->availableGeometry());
        // PlaceBeside returns the outer rectangle: resize wants the size without the frame, while
        // move takes the frame's corner.
        browser_->resize(placed.size().shrunkBy(frame));
        browser_->move(placed.topLeft());
    }

    MainWindow& window_;
    SeriesBrowserServices services_;
    QAction* entry_ = nullptr;
    QPointer<SeriesBrowserWindow> browser_;
};

}  // namespace

void AttachSeriesBrowser(MainWindow& window, const IniAccess& ini, UserDialogs& dialogs,
                         std::function<char()> decimalSeparator) {
    // The main window deletes the link as its parent. The addresses of ini and dialogs are stored,
    // so both must outlive it.
    new SeriesBrowserLink(window, {&ini, &dialogs, std::move(decimalSeparator),
                                   [&window](const WindowReportData& data) {
                                       MakeWindowReport(window.ReportServices(), data);
                                   }});
}

}  // namespace quellon
