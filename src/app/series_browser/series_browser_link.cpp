// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/series_browser_link.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include "app/common/window_placement.h"
#include "app/main_window/main_window.h"
#include "app/series_browser/series_browser_window.h"
#include "settings/ansi_text.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// The browser's table and a plot still readable beside each other.
constexpr QSize kLeastBrowserSize{640, 400};

// The browser's dialogs: while one is shown, a requested read waits, so that
// the data it saves from are not replaced under it.
class ReadHoldingDialogs final : public UserDialogs {
public:
    // Keeps references only: the wrapped dialogs and the session must outlive this object.
    ReadHoldingDialogs(UserDialogs& dialogs, InstrumentSession& session)
        : dialogs_(dialogs), session_(session) {}

    Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override {
        // The hold needs a name: it then lasts until the wrapped call has returned, while an
        // unnamed one would end with its own statement, before the dialog is shown. The two file
        // dialogs below do the same.
        const auto hold = session_.HoldReads();
        return dialogs_.ShowMessage(text, title, icon, buttons);
    }
    std::optional<QString> OpenFileDialog(const std::string& filter,
                                          const QString& folder) override {
        const auto hold = session_.HoldReads();
        return dialogs_.OpenFileDialog(filter, folder);
    }
    std::optional<QString> SaveFileDialog(const std::string& filter,
                                          const QString& suggested) override {
        const auto hold = session_.HoldReads();
        return dialogs_.SaveFileDialog(filter, suggested);
    }

private:
    UserDialogs& dialogs_;
    InstrumentSession& session_;
};

class SeriesBrowserLink : public QObject {
public:
    // Open comes first, because browser_ is null until the first opening and the series can be
    // selected only once they are listed. A number outside the list leaves the selection as it is.
    void ShowSeries(long long number) {
        Open();
        browser_->SelectSeries(number);
    }

    SeriesBrowserLink(MainWindow& window, SeriesBrowserServices services, QString settingsFile)
        : QObject(&window),
          window_(window),
          dialogs_(*services.Dialogs, window.Session()),
          services_(std::move(services)),
          settingsFile_(std::move(settingsFile)) {
        // From here on the services name the wrapper instead of the caller's dialogs, which
        // dialogs_ keeps. The browser is built from these services, so its own dialogs and those
        // it passes on to the compare dialog hold back reads.
        services_.Dialogs = &dialogs_;
        const MainWindowControls& c = window.Controls();
        entry_ = new QAction(c.FileMenu);
        entry_->setObjectName(QStringLiteral("mnu_series"));
        entry_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
        const QList<QAction*> entries = c.FileMenu->actions();
        const qsizetype csv = entries.indexOf(c.CsvExportEntry);
        // Inserts before the entry that follows the CSV export: with the export at index 2 of 5,
        // before entries[3]. With the export last, at 4, there is no index 5, and a null position
        // makes insertAction append.
        c.FileMenu->insertAction(csv + 1 < entries.size() ? entries[csv + 1] : nullptr, entry_);
        // enabledChanged reports later changes only, so the state at the start is taken over here.
        entry_->setEnabled(c.CsvExportEntry->isEnabled() && window.State().DataPresent);
        ApplyLanguage();

        connect(entry_, &QAction::triggered, this, &SeriesBrowserLink::Open);
        // Data presence is looked up when the export's entry changes, so the window's state must
        // be up to date by then.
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
            // activated comes from a choice by the user, not from an index set by the program.
            // Whichever list it was, all four units are sent again.
            connect(list, &QComboBox::activated, this, [this] {
                if (browser_) {
                    browser_->SetUnits(Units());
                }
            });
        }
    }

private:
    // The index in each list is the unit's number as it stands, so the order of a list's entries
    // must agree with what UnitChoice expects. The four are given by position.
    UnitChoice Units() const {
        const MainWindowControls& c = window_.Controls();
        return {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
                c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()};
    }

    // Needs an existing browser, which the callers make sure of. The browser copies image and
    // tables, so a later change in the window reaches it only through another call.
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

    // The browser is built at the first opening and reused after it was closed. Units, language
    // and image are set while it is still hidden: each setter then only marks the plot as due, and
    // show draws it once.
    void Open() {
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
        // An open browser may lie behind other windows, where show alone would change nothing.
        browser_->raise();
        browser_->activateWindow();
    }

    MainWindow& window_;
    ReadHoldingDialogs dialogs_;
    SeriesBrowserServices services_;
    QString settingsFile_;
    QAction* entry_ = nullptr;
    // Not owned: the browser is a child of the main window. The pointer turns null when the
    // browser is deleted, and Open would then build a new one.
    QPointer<SeriesBrowserWindow> browser_;
};

}  // namespace

// Only the addresses of ini and dialogs are kept, so both must live as long as the window. The
// function returned holds a plain pointer to the link and must not be called once the window is
// gone.
std::function<void(long long series)> AttachSeriesBrowser(MainWindow& window, const IniAccess& ini,
                                                          UserDialogs& dialogs,
                                                          std::function<char()> decimalSeparator,
                                                          const QString& settingsFile) {
    // The link is a child of the window, as is whoever calls the function.
    auto* link = new SeriesBrowserLink(window,
                                       {&ini, &dialogs, std::move(decimalSeparator),
                                        [&window](const WindowReportData& data) {
                                            // The window is asked for its report services at each
                                            // report, not once when the browser is attached.
                                            MakeWindowReport(window.ReportServices(), data);
                                        }},
                                       settingsFile);
    return [link](long long series) { link->ShowSeries(series); };
}

}  // namespace quellon
