// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/earlier_reads_link.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "app/common/window_placement.h"
#include "app/earlier_reads/earlier_reads_window.h"
#include "app/main_window/main_window.h"
#include "settings/ansi_text.h"
#include "settings/window_sizes.h"

namespace quellon {

namespace {

// Ties a File menu entry to the Earlier reads window. The window is made on the first Open and
// reused after that, so the handlers for Load, the language and new images check list_ before they
// use it. What is chosen in the list goes back through two actions, which load the file in the
// main window and, for a series, show it afterwards.
class EarlierReadsLink : public QObject {
public:
    EarlierReadsLink(MainWindow& window, const IniAccess& ini, QString settingsFile,
                     std::function<void(long long series)> showSeries)
        : QObject(&window),
          window_(window),
          ini_(ini),
          settingsFile_(std::move(settingsFile)),
          showSeries_(std::move(showSeries)) {
        const MainWindowControls& c = window.Controls();
        entry_ = new QAction(c.FileMenu);
        entry_->setObjectName(QStringLiteral("mnu_reads"));
        const QList<QAction*> entries = c.FileMenu->actions();
        const qsizetype load = entries.indexOf(c.LoadEntry);
        // Inserting before the entry that follows Load puts this one right after it. With Load
        // last of five, load + 1 is 5, no entry follows, and nullptr appends to the menu's end.
        c.FileMenu->insertAction(load + 1 < entries.size() ? entries[load + 1] : nullptr, entry_);
        entry_->setEnabled(c.LoadEntry->isEnabled());
        ApplyLanguage();

        connect(entry_, &QAction::triggered, this, &EarlierReadsLink::Open);
        connect(c.LoadEntry, &QAction::enabledChanged, this, [this](bool enabled) {
            entry_->setEnabled(enabled);
            if (list_) {
                list_->SetLoadEnabled(enabled);
            }
        });
        // A complete read may have added a file; a hidden list is listed
        // when it is opened again.
        connect(&window, &MainWindow::ImageReplaced, this, [this] {
            if (list_ && list_->isVisible()) {
                list_->ListReads();
            }
        });
        connect(&window, &MainWindow::LanguageChanged, this, &EarlierReadsLink::ApplyLanguage);
    }

private:
    void ApplyLanguage() {
        const QString& path = window_.State().LanguageFilePath;
        // Its "&" marks the entry's Alt letter, as in every menu text.
        entry_->setText(AnsiToUnicode(ini_.ReadIniString(path, "menu", "reads")));
        // This also reaches a hidden list, which then lists the archive anew at once.
        if (list_) {
            list_->SetLanguage(path);
        }
    }

    void Open() {
        if (!list_) {
            EarlierReadsActions actions{
                [this](const QString& path) { window_.LoadNamedDataFile(path); },
                [this](const QString& path, long long series) {
                    // The series number belongs to the file just loaded, so it is passed on only
                    // when the load succeeded.
                    if (window_.LoadNamedDataFile(path)) {
                        showSeries_(series);
                    }
                }};
            list_ = new EarlierReadsWindow(ini_, std::move(actions), &window_);
            list_->SetSettingsFile(settingsFile_);
            list_->SetLoadEnabled(entry_->isEnabled());
            // A size the user gave it is kept, also where that covers part
            // of the main window.
            const std::optional<QSize> kept =
                RememberedSize(settingsFile_, EarlierReadsWindow::kSizeKey);
            // A kept size serves both as the wanted and as the least size; without one, the two
            // defaults differ.
            PlaceBesideOwner(*list_, window_, kept.value_or(EarlierReadsWindow::kPreferredSize),
                             kept.value_or(EarlierReadsWindow::kLeastSize));
        }
        // Setting the language lists the archive anew.
        list_->SetLanguage(window_.State().LanguageFilePath);
        // All three calls are needed because the window may be hidden, or already open behind
        // others.
        list_->show();
        list_->raise();
        list_->activateWindow();
        list_->SearchField()->setFocus();
    }

    MainWindow& window_;
    // Held by reference, as the main window is: it must live as long as this object.
    const IniAccess& ini_;
    QString settingsFile_;
    std::function<void(long long series)> showSeries_;
    QAction* entry_ = nullptr;
    // Becomes null by itself when the list is destroyed, and the next Open then makes a new one.
    QPointer<EarlierReadsWindow> list_;
};

}  // namespace

void AttachEarlierReads(MainWindow& window, const IniAccess& ini, const QString& settingsFile,
                        std::function<void(long long series)> showSeries) {
    // The main window is the parent and deletes this object, so no pointer is kept here.
    new EarlierReadsLink(window, ini, settingsFile, std::move(showSeries));
}

}  // namespace quellon
