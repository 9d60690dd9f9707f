// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QDialog>

#include "archive/listing/archive_listing.h"
#include "device/device_image.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quellon {

class IniAccess;
class UserDialogs;

// The series a comparison takes: series `Series` of the browser's own read or
// of a data file (an archived read or any other), its image as it was chosen.
struct ComparisonSource {
    DeviceImageArray Image{};
    long long Series = 0;
};

// What the compare dialog works with; none of it is owned by the dialog.
struct CompareDialogServices {
    const IniAccess* Ini = nullptr;
    UserDialogs* Dialogs = nullptr;
    QString LanguageFile;
    std::optional<QString> ArchiveFolder;  // none: the archive is off
    QString FileFolder;                    // where the data file dialog starts
};

// Chooses the second series of a comparison: a tree of the series of this
// read, of every archived read (listed in a thread of its own while the
// dialog is shown) and of a data file the user picks. The dialog is not
// modal to the program: it reports the choice by Chosen and closes.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    CompareDialog(CompareDialogServices services, const DeviceImageArray& image, QWidget* parent);

    QTreeWidget* Choices() const { return tree_; }
    // Adds the series of a data file, as "Data file..." does after its dialog;
    // false (and the message shown) when the file is no data file.
    bool AddDataFile(const QString& path);
    // The archived reads once listed (the thread's result, public for tests).
    void ShowArchive(const std::vector<ArchivedReadSummary>& reads);

signals:
    void Chosen(const ComparisonSource& source);

private:
    void ListArchive();
    void ChooseDataFile();
    void AcceptChosen();
    std::string Text(std::string_view section, std::string_view key) const;
    std::optional<DeviceImageArray> LoadImage(const QString& path);
    void AddSeriesItems(QTreeWidgetItem& parent, const DeviceImageArray& image, int source);

    CompareDialogServices services_;
    // The images whose series the tree lists, by the number its items carry:
    // 0 this read, then each data file added; archived reads are loaded
    // when chosen.
    std::map<int, DeviceImageArray> images_;
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* archive_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace quellon
