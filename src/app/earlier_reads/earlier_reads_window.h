// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <QFutureWatcher>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "app/earlier_reads/archive_reads_model.h"
#include "app/earlier_reads/kept_layout.h"
#include "app/earlier_reads/measuring_points_model.h"
#include "archive/listing/archive_listing.h"
#include "files/file_reason.h"
#include "settings/ini_access.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quellon {

class ArchiveReadsView;
class MeasuringPointsView;

// What the Earlier reads do with the read chosen; the main window's Load.
struct EarlierReadsActions {
    // Loads an archived read as Load does.
    std::function<void(const QString& path)> LoadRead;
    // Loads an archived read as Load does, then shows this series of it in
    // the series browser.
    std::function<void(const QString& path, long long series)> ShowSeries;
};

// The reads kept in the archive, as a second window with two tabs: the reads,
// one row each (ArchiveReadsView), and each measuring point once with every
// series of it from every read (MeasuringPointsView). One search field
// filters both as the user types. The archive is listed off the window's
// thread; the window shows the last listing meanwhile.
class EarlierReadsWindow : public QWidget {
    Q_OBJECT
public:
    EarlierReadsWindow(const IniAccess& ini, EarlierReadsActions actions, QWidget* parent);
    ~EarlierReadsWindow() override;

    // The user's settings file, which keeps the window's size and its
    // columns' widths; the widths kept there are taken at once.
    void SetSettingsFile(const QString& settingsFile) { layout_->SetSettingsFile(settingsFile); }
    // Lists the archive anew, off the window's thread; the result of a
    // listing started before is then dropped. The list is written in the
    // language set.
    void ListReads();
    // True from ListReads until its listing is shown.
    bool Listing() const { return listingShown_ != listingsStarted_; }
    // Sets the window's texts and lists the archive anew in this language.
    void SetLanguage(const QString& languageFilePath);
    // Loading follows the main window's Load command.
    void SetLoadEnabled(bool enabled);

    // The window's commands, public so tests reach them as a click would.
    void LoadSelected();
    void ShowSelectedSeries();
    // Opens the archive's folder in the file manager.
    void ShowFolder();
    // Where ShowFolder sends the folder's URL; the desktop by default.
    using UrlOpener = std::function<bool(const QUrl& url)>;
    void SetUrlOpener(UrlOpener open) { openUrl_ = std::move(open); }

    QLineEdit* SearchField() const { return search_; }
    QTabWidget* Tabs() const { return tabs_; }
    ArchiveReadsView* Table() const { return table_; }
    MeasuringPointsView* Points() const { return points_; }

    // The size it opens in where the screen has room and none is kept, and
    // the least it is made beside the main window.
    static constexpr QSize kPreferredSize{1100, 460};
    static constexpr QSize kLeastSize{720, 300};
    // The settings key of the window's size.
    static constexpr std::string_view kSizeKey = "reads_size";

private:
    // What a listing found, handed from the pool's thread to the window's.
    // Its rows are made there too: the window only swaps them in.
    struct ArchiveListing {
        int Number = 0;  // counted up by ListReads
        ArchiveReadsModel::Rows Reads;
        std::vector<MeasuringPointsModel::Point> Points;
        FileReason FolderProblem;
    };
    void BuildControls();
    void ConnectControls();
    void ShowListing();
    void ShowReads(ArchiveListing listing);
    void FilterShownTab();
    void ApplyTexts();
    // Enables, shows and labels the controls after the window's state.
    void UpdateControls();
    QString StatusText() const;
    std::string Text(std::string_view section, std::string_view key) const;

    const IniAccess& ini_;
    EarlierReadsActions actions_;
    UrlOpener openUrl_;
    QString languageFile_;
    QString folder_;
    bool loadEnabled_ = true;
    FileReason folderProblem_;

    // The listing running on a thread of the pool; the watcher delivers its
    // result to the window's thread.
    QFutureWatcher<ArchiveListing> listing_;
    int listingsStarted_ = 0;
    int listingShown_ = 0;

    QLabel* searchLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    ArchiveReadsView* table_ = nullptr;
    MeasuringPointsView* points_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QPushButton* showFolderButton_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* showSeriesButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    KeptLayout* layout_ = nullptr;
};

}  // namespace quellon
