// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace quellon {

class IniAccess;

// Keeps the layout the user gives a window in the user's settings file (see
// settings/window_sizes.h): its size and the widths of its lists' columns. A
// moment after the user's last change, and when the window is hidden, the
// layout is written; the size the window is placed in is not a change of the
// user's.
class KeptLayout : public QObject {
    Q_OBJECT
public:
    struct List {
        QAbstractItemView* View = nullptr;  // a child of the window
        QHeaderView* Header = nullptr;      // its columns'
        std::string Key;                    // of the list's widths
    };
    KeptLayout(const IniAccess& ini, QWidget& window, std::string sizeKey, std::vector<List> lists);

    // Takes the widths kept in the file, when there are kept widths for
    // every list.
    void SetSettingsFile(const QString& settingsFile);
    // True once widths were taken from the file or fitted to lists with rows;
    // the user's widths are then left as they are.
    bool ColumnsSettled() const { return columnsSettled_; }
    // Fits the columns to their headings and the first rows of each list,
    // those below others included; `rowsShown` settles them.
    void FitColumns(bool rowsShown);
    // Writes the layout now.
    void Keep();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const IniAccess& ini_;
    QWidget& window_;
    std::string sizeKey_;
    std::vector<List> lists_;
    QString settingsFile_;
    bool columnsSettled_ = false;
    QTimer keepSoon_;
};

}  // namespace quellon
