// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/compare_dialog.h"

#include <memory>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/file_messages.h"
#include "files/data_file.h"
#include "series/cached_texts.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// An item of a series carries where its image is and its number; a read's
// item carries its file alone.
constexpr int kImageRole = Qt::UserRole;  // in images_, or -1 for an archived file
// The path of an archived read's file, from which AcceptChosen loads the image. Items of this read
// and of added data files carry no path, as their images are in images_.
constexpr int kFileRole = Qt::UserRole + 1;
// Greater than 0 only on a series' item. Headings and notes do not set it and so read as 0, which
// keeps OK disabled and makes AcceptChosen ignore them.
constexpr int kSeriesRole = Qt::UserRole + 2;

// Without a first time stamp the cell stays empty instead of showing a lone dash.
QString Period(const std::optional<RecordTimeStamp>& first,
               const std::optional<RecordTimeStamp>& last, CachedTexts& texts) {
    if (!first) {
        return {};
    }
    return AnsiToUnicode(MomentText(first, texts) + " - " + MomentText(last, texts));
}

// Copies the image and file roles from the parent, so the parent must carry them before its first
// series is added. AcceptChosen then needs the chosen item alone and does not look at its parent.
// The new item belongs to the parent.
QTreeWidgetItem* SeriesItem(QTreeWidgetItem& parent, long long number, const std::string& point,
                            const QString& period, std::size_t records) {
    auto* item = new QTreeWidgetItem(
        &parent, {QString::number(number), AnsiToUnicode(TrimmedFieldText(point)), period,
                  QString::number(records)});
    item->setData(0, kSeriesRole, number);
    item->setData(0, kImageRole, parent.data(0, kImageRole));
    item->setData(0, kFileRole, parent.data(0, kFileRole));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

CompareDialog::CompareDialog(CompareDialogServices services, const DeviceImageArray& image,
                             QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(AnsiToUnicode(Text("system", "cmp_title")));
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("CompareChoices"));
    tree_->setHeaderLabels({AnsiToUnicode(Text("system", "cmp_series")),
                            AnsiToUnicode(Text("system", "cmp_point")),
                            AnsiToUnicode(Text("system", "cmp_period")),
                            AnsiToUnicode(Text("system", "cmp_records"))});
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* fileButton = new QPushButton(AnsiToUnicode(Text("system", "cmp_file")));
    fileButton->setObjectName(QStringLiteral("cmp_file"));
    auto* buttons = new QDialogButtonBox;
    okButton_ =
        buttons->addButton(AnsiToUnicode(Text("system", "cmp_ok")), QDialogButtonBox::AcceptRole);
    buttons->addButton(AnsiToUnicode(Text("system", "cmp_cancel")), QDialogButtonBox::RejectRole);
    auto* row = new QHBoxLayout;
    row->addWidget(fileButton);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addLayout(row);
    resize(760, 480);

    images_[0] = image;
    auto* read = new QTreeWidgetItem(tree_, {AnsiToUnicode(Text("system", "cmp_this_read"))});
    read->setData(0, kImageRole, 0);
    AddSeriesItems(*read, image, 0);
    read->setExpanded(true);
    archive_ = new QTreeWidgetItem(tree_, {AnsiToUnicode(Text("system", "cmp_archive"))});
    new QTreeWidgetItem(archive_, {AnsiToUnicode(Text("system", "cmp_listing"))});
    archive_->setExpanded(true);
    for (QTreeWidgetItem* top : {read, archive_}) {
        top->setFirstColumnSpanned(true);
    }

    // The tree keeps its default single selection, so the first selected item is the only one. OK
    // follows it: enabled on a series, disabled on a heading, on a note or with nothing selected.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> items = tree_->selectedItems();
        okButton_->setEnabled(!items.isEmpty() &&
                              items.front()->data(0, kSeriesRole).toLongLong() > 0);
    });
    // Activating a series in the tree, by a double click for instance, does the same as OK. It can
    // also happen on a heading, so AcceptChosen checks the item again.
    connect(tree_, &QTreeWidget::itemActivated, this, &CompareDialog::AcceptChosen);
    connect(buttons, &QDialogButtonBox::accepted, this, &CompareDialog::AcceptChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fileButton, &QPushButton::clicked, this, &CompareDialog::ChooseDataFile);
    okButton_->setEnabled(false);
    // Comes last because archive_ must exist: with the archive off, ShowArchive is called straight
    // from here.
    ListArchive();
}

// Reads from services_, which the constructor's initializer list has already filled, so the
// constructor may use it for its first texts.
std::string CompareDialog::Text(std::string_view section, std::string_view key) const {
    return LanguageTexts(*services_.Ini, services_.LanguageFile).Text(section, key);
}

// Adds one child per series of the image. The parent's image role is set before the loop, because
// SeriesItem copies it to each child; source must be the key under which images_ holds this image.
void CompareDialog::AddSeriesItems(QTreeWidgetItem& parent, const DeviceImageArray& image,
                                   int source) {
    const LanguageTexts language(*services_.Ini, services_.LanguageFile);
    CachedTexts texts(language);
    parent.setData(0, kImageRole, source);
    for (const SeriesRow& row : ListSeries(image)) {
        SeriesItem(parent, row.Number, row.MeasuringPoint, Period(row.First, row.Last, texts),
                   row.RecordCount);
    }
}

// The listing reads every archived file: it runs in a thread that deletes
// itself when done; its result is shared with the answer, which reaches the
// dialog through its event loop and is dropped with the dialog.
void CompareDialog::ListArchive() {
    if (!services_.ArchiveFolder) {
        ShowArchive({});
        return;
    }
    auto reads = std::make_shared<std::vector<ArchivedReadSummary>>();
    // The thread gets its own copy of the folder and a share of the result, so it touches neither
    // the dialog nor services_ while it runs.
    QThread* thread = QThread::create(
        [folder = *services_.ArchiveFolder, reads] { *reads = SummarizeArchive(folder); });
    connect(thread, &QThread::finished, this, [this, reads] { ShowArchive(*reads); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Started only after both connections are made, so that even a listing that ends at once is
    // reported and its thread deleted.
    thread->start();
}

// Replaces whatever stands below the archive heading, first of all the line telling that the
// listing runs. takeChildren hands the old items over to the caller, so they are deleted here; a
// second call therefore does not double the list.
void CompareDialog::ShowArchive(const std::vector<ArchivedReadSummary>& reads) {
    qDeleteAll(archive_->takeChildren());
    const LanguageTexts language(*services_.Ini, services_.LanguageFile);
    CachedTexts texts(language);
    for (const ArchivedReadSummary& read : reads) {
        if (read.Problem.Failed() || read.Series.empty()) {
            continue;  // nothing to compare with
        }
        const std::vector<std::string> cells = ArchiveListCells(read, texts, {});
        auto* item =
            new QTreeWidgetItem(archive_, {AnsiToUnicode(cells.front()) + QStringLiteral("   ") +
                                           QFileInfo(read.Read.Path).fileName()});
        item->setFirstColumnSpanned(true);
        // -1 sends AcceptChosen to the file: an archived read's image is not kept while it is only
        // listed. Both roles are set before the series are added, as these copy them.
        item->setData(0, kImageRole, -1);
        item->setData(0, kFileRole, read.Read.Path);
        for (const ArchivedSeries& series : read.Series) {
            SeriesItem(*item, series.Number, series.MeasuringPoint,
                       Period(series.First, series.Last, texts), series.RecordCount);
        }
    }
    // Reached with the archive off, with an empty archive and when every read was skipped above.
    // The note carries no series number, so it cannot be chosen.
    if (archive_->childCount() == 0) {
        new QTreeWidgetItem(archive_, {AnsiToUnicode(Text("system", "cmp_no_archive"))});
    }
}

// Returns nothing after showing the reason in a message, so callers need no message of their own.
// The image starts with every byte at 255, and the bytes that ApplyDataFile does not set keep that
// value.
std::optional<DeviceImageArray> CompareDialog::LoadImage(const QString& path) {
    const DataFileLoad load = LoadDataFile(path);
    if (!load.Bytes) {
        ShowFileError(
            *services_.Dialogs, [this](std::string_view key) { return Text("dialog", key); },
            load.Error == DataFileError::Unreadable ? "read_error" : "short_file", path,
            load.Reason);
        return std::nullopt;
    }
    DeviceImageArray image{};
    image.fill(255);
    ApplyDataFile(*load.Bytes, image);
    return image;
}

bool CompareDialog::AddDataFile(const QString& path) {
    const std::optional<DeviceImageArray> image = LoadImage(path);
    if (!image) {
        return false;
    }
    // Images are never removed from images_, so its size is the next free key: with this read at
    // 0, the first file added gets 1 and the second 2. Adding the same file again gives it a
    // further key and a further heading.
    const int source = static_cast<int>(images_.size());
    images_[source] = *image;
    auto* item = new QTreeWidgetItem(tree_, {QFileInfo(path).fileName()});
    item->setFirstColumnSpanned(true);
    item->setToolTip(0, path);
    AddSeriesItems(*item, *image, source);
    item->setExpanded(true);
    if (item->childCount() > 0) {
        // Selecting the first series also enables OK through itemSelectionChanged. A file without
        // series is still listed, but the selection stays as it was.
        tree_->setCurrentItem(item->child(0));
    }
    return true;
}

void CompareDialog::ChooseDataFile() {
    const std::optional<QString> path =
        services_.Dialogs->OpenFileDialog(Text("dialog", "cfg_filter"), services_.FileFolder);
    if (path && !path->isEmpty()) {
        AddDataFile(*path);
    }
}

// Serves both OK and an activated item. The image comes from images_ when the item's number is 0
// or more, and from the archived file when it is -1. If that file cannot be loaded, LoadImage has
// shown why and the dialog stays open for another choice.
void CompareDialog::AcceptChosen() {
    const QList<QTreeWidgetItem*> items = tree_->selectedItems();
    if (items.isEmpty() || items.front()->data(0, kSeriesRole).toLongLong() <= 0) {
        return;
    }
    const QTreeWidgetItem& item = *items.front();
    ComparisonSource source;
    source.Series = item.data(0, kSeriesRole).toLongLong();
    const int image = item.data(0, kImageRole).toInt();
    if (image >= 0) {
        source.Image = images_.at(image);
    } else if (const auto loaded = LoadImage(item.data(0, kFileRole).toString())) {
        source.Image = *loaded;
    } else {
        return;  // the file is gone or changed since it was listed
    }
    // Emitted before the dialog closes, with the image inside the source, so a receiver needs
    // nothing more from the dialog.
    emit Chosen(source);
    accept();
}

}  // namespace quellon
