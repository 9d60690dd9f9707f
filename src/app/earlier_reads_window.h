// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QSize>
#include <QString>
#include <QWidget>

#include "settings/ini_access.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quellon {

class MainWindow;

// The reads kept in the archive, newest first, one row each: the moment of
// the read, its series, measuring points, first and last record. The chosen
// one goes to the main window, which loads it as a data file.
class EarlierReadsWindow : public QWidget {
    Q_OBJECT
public:
    using LoadAction = std::function<void(const QString& path)>;
    EarlierReadsWindow(const IniAccess& ini, LoadAction load, QWidget* parent);

    // Lists the archive anew.
    void ListReads();
    void SetLanguage(const QString& languageFilePath);
    // Loading follows the main window's Load command.
    void SetLoadEnabled(bool enabled);

    // Loads the selected read, as the Load button does.
    void LoadSelected();
    QTableWidget* Table() const { return table_; }

    // The size it opens in where the screen has room, and the least it is
    // made beside the main window.
    static constexpr QSize kPreferredSize{1000, 400};
    static constexpr QSize kLeastSize{480, 240};

private:
    void ApplyTexts();
    std::string Text(std::string_view section, std::string_view key) const;
    std::optional<QString> SelectedPath() const;

    const IniAccess& ini_;
    LoadAction load_;
    QString languageFile_;
    bool loadEnabled_ = true;

    QLabel* folderLabel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// Puts "Earlier reads" into the File menu after the Load entry, enabled
// whenever Load is; it opens the list as a second window that follows the
// language and lists the archive anew after every read and load.
void AttachEarlierReads(MainWindow& window, const IniAccess& ini);

}  // namespace quellon
