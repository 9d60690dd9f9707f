// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads_window.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/file_messages.h"
#include "app/main_window.h"
#include "app/table_rows.h"
#include "app/window_placement.h"
#include "export/archive_listing.h"
#include "export/cached_texts.h"
#include "files/read_archive.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"

namespace quellon {

namespace {

// Lists the archived reads in a second window and hands the chosen one back to be loaded. A link
// object owned by the main window adds the menu entry, makes the list when it is first opened and
// passes on changes of language, of the Load entry's state and of the image. ListReads stores each
// read's path in the cells of its row under this role; SelectedPath takes it from there for
// LoadSelected.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

// Qt::Window makes this a window of its own in spite of the parent, which still owns it. `ini` is
// kept by reference and must outlive the window.
EarlierReadsWindow::EarlierReadsWindow(const IniAccess& ini, LoadAction load, QWidget* parent)
    : QWidget(parent, Qt::Window), ini_(ini), load_(std::move(load)) {
    setObjectName(QStringLiteral("EarlierReads"));
    folderLabel_ = new QLabel(this);
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table_ = new QTableWidget(0, static_cast<int>(kArchiveListColumns), this);
    table_->setObjectName(QStringLiteral("ReadsTable"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    loadButton_ = new QPushButton(this);
    loadButton_->setObjectName(QStringLiteral("reads_load"));
    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("reads_close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loadButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(kPreferredSize);
    // Tab leaves the table for the buttons; the arrow keys choose a read.
    table_->setTabKeyNavigation(false);

    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(loadButton_, &QPushButton::clicked, this, &EarlierReadsWindow::LoadSelected);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &EarlierReadsWindow::LoadSelected);
    // Both conditions count: a read can be selected while loading is off, and loading can be on
    // with nothing selected.
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { loadButton_->setEnabled(loadEnabled_ && SelectedPath()); });
}

std::string EarlierReadsWindow::Text(std::string_view section, std::string_view key) const {
    return ini_.ReadIniString(languageFile_, section, key);
}

// The file is set first, as both calls below read their texts from it. The reads are listed again
// because headings and cells hold translated texts as well.
void EarlierReadsWindow::SetLanguage(const QString& languageFilePath) {
    languageFile_ = languageFilePath;
    ApplyTexts();
    ListReads();
}

void EarlierReadsWindow::ApplyTexts() {
    const auto text = [this](std::string_view key) { return AnsiToUnicode(Text("system", key)); };
    setWindowTitle(text("reads_title"));
    loadButton_->setText(text("reads_load"));
    closeButton_->setText(text("reads_close"));
    folderLabel_->setText(text("reads_folder") + QLatin1Char(' ') +
                          QDir::toNativeSeparators(ReadArchiveFolder()));
}

// Keeps the selection by path, not by row, since a new read shifts the rows: with the read of row
// 0 selected and a newer one added, its path is found at 1 and row 1 is selected. If the path is
// gone the first row is taken, and none in an empty archive.
void EarlierReadsWindow::ListReads() {
    const std::optional<QString> selected = SelectedPath();
    const LanguageTexts language(ini_, languageFile_);
    CachedTexts texts(language);
    // Filling the table would report changes of the selection while the cells have no paths yet.
    // As the handler is silent until the end, the Load button is set by hand below.
    const QSignalBlocker blocker(table_);
    const std::vector<ArchivedReadSummary> reads = SummarizeArchive(ReadArchiveFolder());
    TableRows rows{ArchiveListHeadings(texts), {}};
    int row = reads.empty() ? -1 : 0;
    for (std::size_t r = 0; r < reads.size(); ++r) {
        rows.Rows.push_back(ArchiveListCells(
            reads[r], texts,
            FileReasonText([this](std::string_view key) { return Text("dialog", key); },
                           reads[r].Problem)));
        if (selected == reads[r].Read.Path) {
            row = static_cast<int>(r);
        }
    }
    // The second column counts the series.
    FillTable(*table_, rows, [](std::size_t column) { return column == 1; });
    // Table row r belongs to reads[r], as the rows were added in that order. Each cell gets the
    // path, because SelectedPath looks at whichever selected item comes first.
    for (int r = 0; r < table_->rowCount(); ++r) {
        for (int c = 0; c < table_->columnCount(); ++c) {
            if (QTableWidgetItem* item = table_->item(r, c)) {
                item->setData(kPathRole, reads[static_cast<std::size_t>(r)].Read.Path);
            }
        }
    }
    if (row >= 0) {
        table_->selectRow(row);
    }
    loadButton_->setEnabled(loadEnabled_ && row >= 0);
}

// The state is stored as well, so that later selections and listings keep to it.
void EarlierReadsWindow::SetLoadEnabled(bool enabled) {
    loadEnabled_ = enabled;
    loadButton_->setEnabled(enabled && SelectedPath());
}

std::optional<QString> EarlierReadsWindow::SelectedPath() const {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return items.first()->data(kPathRole).toString();
}

// A double click gets here without the button, so the button's being disabled is not enough and
// loadEnabled_ is asked again.
void EarlierReadsWindow::LoadSelected() {
    if (const std::optional<QString> path = SelectedPath(); path && loadEnabled_) {
        load_(*path);
    }
}

namespace {

// Lives as a child of the main window, so its reference to that window holds; `ini` must last as
// long.
class EarlierReadsLink : public QObject {
public:
    EarlierReadsLink(MainWindow& window, const IniAccess& ini)
        : QObject(&window), window_(window), ini_(ini) {
        const MainWindowControls& c = window.Controls();
        entry_ = new QAction(c.FileMenu);
        entry_->setObjectName(QStringLiteral("mnu_reads"));
        const QList<QAction*> entries = c.FileMenu->actions();
        const qsizetype load = entries.indexOf(c.LoadEntry);
        // Inserting before the entry that follows Load puts this one right after it: with Load at
        // 1 of 5 entries, before entries[2]. When Load is the last, the null pointer makes
        // insertAction append.
        c.FileMenu->insertAction(load + 1 < entries.size() ? entries[load + 1] : nullptr, entry_);
        entry_->setEnabled(c.LoadEntry->isEnabled());
        ApplyLanguage();

        connect(entry_, &QAction::triggered, this, &EarlierReadsLink::Open);
        // The list is told only if it exists; Open gives it the current state when it is made.
        connect(c.LoadEntry, &QAction::enabledChanged, this, [this](bool enabled) {
            entry_->setEnabled(enabled);
            if (list_) {
                list_->SetLoadEnabled(enabled);
            }
        });
        // A complete read may have added a file.
        connect(&window, &MainWindow::ImageReplaced, this, [this] {
            if (list_) {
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
        if (list_) {
            list_->SetLanguage(path);
        }
    }

    // Closing the list only hides it, so the same window with its size and place comes back the
    // next time. SetLanguage runs on every opening and so also lists the archive anew.
    void Open() {
        if (!list_) {
            list_ = new EarlierReadsWindow(
                ini_, [this](const QString& path) { window_.LoadNamedDataFile(path); }, &window_);
            list_->SetLoadEnabled(entry_->isEnabled());
            PlaceBesideOwner(*list_, window_, EarlierReadsWindow::kPreferredSize,
                             EarlierReadsWindow::kLeastSize);
        }
        list_->SetLanguage(window_.State().LanguageFilePath);
        list_->show();
        list_->raise();
        list_->activateWindow();
    }

    MainWindow& window_;
    const IniAccess& ini_;
    QAction* entry_ = nullptr;
    // The main window owns the list; QPointer turns null if the list is destroyed, which the
    // checks above rely on.
    QPointer<EarlierReadsWindow> list_;
};

}  // namespace

void AttachEarlierReads(MainWindow& window, const IniAccess& ini) {
    // The pointer need not be kept: the link has the main window as its parent and is deleted with
    // it.
    new EarlierReadsLink(window, ini);
}

}  // namespace quellon
