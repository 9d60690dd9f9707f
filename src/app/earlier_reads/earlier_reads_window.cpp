// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/earlier_reads_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/common/file_messages.h"
#include "app/earlier_reads/archive_reads_view.h"
#include "app/earlier_reads/measuring_points_view.h"
#include "archive/read_archive.h"
#include "series/cached_texts.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// Shows the archive in two tabs under one search field and hands the chosen read or series to the
// actions it was given. ListReads starts a numbered listing on a pool thread, ShowListing takes
// the result on the window's thread if it is still the newest, and ShowReads passes the rows to
// both views. Changes to the search, tab, selection or listing end in UpdateControls, which works
// out buttons and status anew from the present state. SetLanguage has to be called before the
// window has texts to show.
constexpr int kReadsTab = 0;
constexpr int kPointsTab = 1;

}  // namespace

EarlierReadsWindow::EarlierReadsWindow(const IniAccess& ini, EarlierReadsActions actions,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      ini_(ini),
      actions_(std::move(actions)),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      folder_(ReadArchiveFolder()) {
    setObjectName(QStringLiteral("EarlierReads"));
    BuildControls();
    resize(kPreferredSize);
    // Takes pointers to both views and their headers, so it has to follow BuildControls.
    // SetSettingsFile relies on it being there.
    layout_ = new KeptLayout(ini, *this, std::string(kSizeKey),
                             {{table_, table_->horizontalHeader(), "reads_widths"},
                              {points_, points_->header(), "points_widths"}});
    ConnectControls();
    UpdateControls();
}

EarlierReadsWindow::~EarlierReadsWindow() = default;

void EarlierReadsWindow::BuildControls() {
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    searchLabel_ = new QLabel(this);
    search_ = named(new QLineEdit(this), "reads_search");
    search_->setClearButtonEnabled(true);
    searchLabel_->setBuddy(search_);
    table_ = named(new ArchiveReadsView(this), "reads_table");
    points_ = named(new MeasuringPointsView(this), "reads_points");
    tabs_ = named(new QTabWidget(this), "reads_tabs");
    // The order of these two calls has to agree with kReadsTab and kPointsTab, by which the tabs
    // are told apart. The titles stay empty until ApplyTexts.
    tabs_->addTab(table_, QString());
    tabs_->addTab(points_, QString());
    statusLabel_ = named(new QLabel(this), "reads_status");
    folderLabel_ = named(new QLabel(this), "reads_folder");
    folderLabel_->setTextFormat(Qt::PlainText);
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut at the window's edge rather than widening it.
    folderLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    showFolderButton_ = named(new QPushButton(this), "reads_show_folder");
    loadButton_ = named(new QPushButton(this), "reads_load");
    showSeriesButton_ = named(new QPushButton(this), "reads_show_series");
    closeButton_ = named(new QPushButton(this), "reads_close");

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(search_, 1);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel_, 1);
    folderRow->addWidget(showFolderButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel_, 1);
    buttons->addWidget(loadButton_);
    buttons->addWidget(showSeriesButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(tabs_, 1);
    layout->addLayout(folderRow);
    layout->addLayout(buttons);
}

void EarlierReadsWindow::ConnectControls() {
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(search_, &QLineEdit::textChanged, this, &EarlierReadsWindow::FilterShownTab);
    // Enter in the search opens what it found.
    connect(search_, &QLineEdit::returnPressed, this,
            [this] { tabs_->currentIndex() == kReadsTab ? LoadSelected() : ShowSelectedSeries(); });
    connect(loadButton_, &QPushButton::clicked, this, &EarlierReadsWindow::LoadSelected);
    connect(showSeriesButton_, &QPushButton::clicked, this,
            &EarlierReadsWindow::ShowSelectedSeries);
    connect(showFolderButton_, &QPushButton::clicked, this, &EarlierReadsWindow::ShowFolder);
    connect(table_, &QAbstractItemView::activated, this, &EarlierReadsWindow::LoadSelected);
    connect(points_, &QAbstractItemView::activated, this, &EarlierReadsWindow::ShowSelectedSeries);
    // The signal comes from the selection model and not from the view. Setting another model on a
    // view gives it a new selection model, and this connection would no longer serve it.
    for (const QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(points_)}) {
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &EarlierReadsWindow::UpdateControls);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, &EarlierReadsWindow::FilterShownTab);
    connect(&listing_, &QFutureWatcher<ArchiveListing>::finished, this,
            &EarlierReadsWindow::ShowListing);
}

std::string EarlierReadsWindow::Text(std::string_view section, std::string_view key) const {
    // Looked up with the language file of the moment, so a change of language needs no cache
    // cleared here.
    return LanguageTexts(ini_, languageFile_).Text(section, key);
}

void EarlierReadsWindow::SetLanguage(const QString& languageFilePath) {
    // Set before the two steps below, since both look up their texts through it.
    languageFile_ = languageFilePath;
    ApplyTexts();
    // The cells and what the search looks in are written in the language's
    // words and date form.
    ListReads();
}

void EarlierReadsWindow::ApplyTexts() {
    const auto text = [this](std::string_view key) { return AnsiToUnicode(Text("system", key)); };
    setWindowTitle(text("reads_title"));
    searchLabel_->setText(text("reads_search"));
    search_->setPlaceholderText(text("reads_search_hint"));
    tabs_->setTabText(kReadsTab, text("reads_tab_reads"));
    tabs_->setTabText(kPointsTab, text("reads_tab_points"));
    showFolderButton_->setText(text("reads_show_folder"));
    loadButton_->setText(text("reads_load"));
    showSeriesButton_->setText(text("reads_show_series"));
    closeButton_->setText(text("reads_close"));
    const QString folder = QDir::toNativeSeparators(ShownArchiveFolder(folder_));
    folderLabel_->setText(text("reads_folder") + QLatin1Char(' ') + folder);
    folderLabel_->setToolTip(folder);
    const LanguageTexts language(ini_, languageFile_);
    CachedTexts texts(language);
    table_->SetHeadings(texts);
    points_->SetHeadings(texts);
    // The status line is also written in the language, and UpdateControls is what sets it.
    UpdateControls();
}

void EarlierReadsWindow::ListReads() {
    // The number tells the newest listing from older ones, which are not stopped. If a second call
    // comes while listing 1 runs, the count is 2 and ShowListing drops a result numbered 1.
    const int number = ++listingsStarted_;
    const QString folder = folder_;
    const LanguageTexts language(ini_, languageFile_);
    CachedTexts texts(language);
    ArchiveCellTexts cellTexts =
        LookUpArchiveCellTexts(texts, [this](std::string_view key) { return Text("dialog", key); });
    // Only files are read there and nothing is shared with the window: the
    // texts are copied in and the result is handed over whole.
    listing_.setFuture(QtConcurrent::run([folder, number, cellTexts = std::move(cellTexts)] {
        std::vector<ArchivedReadSummary> reads = SummarizeArchive(folder);
        std::vector<ReadSearchTexts> search;
        search.reserve(reads.size());
        for (const ArchivedReadSummary& read : reads) {
            search.push_back(MakeSearchTexts(read, cellTexts.DateSeparator));
        }
        // The points are made while the reads are still whole; MakeRows below takes the reads
        // over.
        std::vector<MeasuringPointsModel::Point> points =
            MeasuringPointsModel::MakePoints(reads, search, cellTexts);
        return ArchiveListing{number,
                              ArchiveReadsModel::MakeRows(std::move(reads), search, cellTexts),
                              std::move(points), ArchiveFolderProblem(folder)};
    }));
    // Listing() is true from here on, so the status line says at once that a listing runs. The
    // rows shown before stay in place.
    UpdateControls();
}

void EarlierReadsWindow::ShowListing() {
    QFuture<ArchiveListing> future = listing_.future();
    // A cancelled or empty future has no result to take.
    if (future.isCanceled() || future.resultCount() == 0) {
        return;
    }
    // Moves the rows out instead of copying them. The future gives its result only once this way.
    ArchiveListing listing = future.takeResult();
    if (listing.Number != listingsStarted_) {
        return;  // a newer listing runs: its result comes next
    }
    // Set before ShowReads, whose UpdateControls would otherwise still find Listing() true and
    // leave the status at the listing text.
    listingShown_ = listing.Number;
    folderProblem_ = listing.FolderProblem;
    ShowReads(std::move(listing));
}

void EarlierReadsWindow::ShowReads(ArchiveListing listing) {
    points_->SetPoints(std::move(listing.Points));
    table_->SetRows(std::move(listing.Reads));
    // Columns are fitted after each listing only until they count as settled. The argument says
    // whether there was any read to fit them to.
    if (!layout_->ColumnsSettled()) {
        layout_->FitColumns(!table_->Reads().empty());
    }
    UpdateControls();
}

void EarlierReadsWindow::FilterShownTab() {
    // Only the tab in view follows each keystroke; the other one catches up
    // when it is shown.
    if (tabs_->currentIndex() == kReadsTab) {
        table_->SetSearch(search_->text());
    } else {
        points_->SetSearch(search_->text());
    }
    // Needed even when the selection stays the same: the count may differ after a keystroke, and
    // the buttons differ between the tabs.
    UpdateControls();
}

void EarlierReadsWindow::UpdateControls() {
    const bool readsTab = tabs_->currentIndex() == kReadsTab;
    const ArchivedReadSummary* read = table_->SelectedRead();
    loadButton_->setVisible(readsTab);
    // A read whose file had a problem is listed all the same, but cannot be loaded. LoadSelected
    // tests the same three conditions.
    loadButton_->setEnabled(loadEnabled_ && read != nullptr && !read->Problem.Failed());
    showSeriesButton_->setVisible(!readsTab);
    showSeriesButton_->setEnabled(loadEnabled_ && points_->SelectedSeries().has_value());
    // Asked anew at each update, since the folder may come into being or vanish while the window
    // is open.
    showFolderButton_->setEnabled(QFileInfo(folder_).isDir());
    statusLabel_->setText(StatusText());
}

QString EarlierReadsWindow::StatusText() const {
    const auto text = [this](std::string_view key) { return AnsiToUnicode(Text("system", key)); };
    // Before SetLanguage there is no file to take texts from, and the constructor already calls
    // UpdateControls.
    if (languageFile_.isEmpty()) {
        return {};
    }
    // The running listing comes before a folder problem, because that problem is from the listing
    // before and may be out of date.
    if (Listing()) {
        return text("reads_listing");
    }
    if (folderProblem_.Failed()) {
        return text("reads_folder_error") + QLatin1Char(' ') +
               AnsiToUnicode(FileReasonText(
                   [this](std::string_view key) { return Text("dialog", key); }, folderProblem_));
    }
    if (tabs_->currentIndex() != kReadsTab) {
        return text("reads_points_count").arg(points_->model()->rowCount());
    }
    const auto all = static_cast<qulonglong>(table_->Reads().size());
    // A search of blanks alone counts as no search, so the plain total is given.
    if (search_->text().trimmed().isEmpty()) {
        return text("reads_count").arg(all);
    }
    // Each arg fills the lowest-numbered marker left: with 3 of 40 reads shown, %1 becomes 3 and
    // %2 becomes 40.
    return text("reads_shown").arg(table_->ShownCount()).arg(all);
}

void EarlierReadsWindow::SetLoadEnabled(bool enabled) {
    loadEnabled_ = enabled;
    UpdateControls();
}

void EarlierReadsWindow::LoadSelected() {
    const ArchivedReadSummary* read = table_->SelectedRead();
    // Checked again here because Enter in the search and activating a row come here without
    // passing the button, which may be disabled.
    if (loadEnabled_ && read != nullptr && !read->Problem.Failed()) {
        actions_.LoadRead(read->Read.Path);
    }
}

void EarlierReadsWindow::ShowSelectedSeries() {
    // Path and number go together: the number picks a series within that one file.
    if (const auto series = points_->SelectedSeries(); loadEnabled_ && series) {
        actions_.ShowSeries(series->Path, series->Number);
    }
}

void EarlierReadsWindow::ShowFolder() {
    // A missing folder ends here without a message and is not passed to the opener. The message
    // below is for a folder that exists but that the opener reported it could not open.
    if (!QFileInfo(folder_).isDir() || openUrl_(QUrl::fromLocalFile(folder_))) {
        return;
    }
    ini_.Dialogs().ShowMessage(
        Text("dialog", "folder_error") + "\r\n" + UnicodeToAnsi(QDir::toNativeSeparators(folder_)),
        Text("dialog", "msg_info"), UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
}

}  // namespace quellon
