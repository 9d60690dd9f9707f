// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/empty_menu_marks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

#include "app/main_window/main_window_layout.h"
#include "app/main_window/picture_box.h"

namespace quellon {

namespace {

void Mark(QAction* action, const QIcon& picture) {
    action->setIcon(action->text().isEmpty() ? picture : QIcon());
}

}  // namespace

void MarkEmptyMenuCaptions(const MainWindowControls& c) {
    const QStyle* style = QApplication::style();
    const auto standard = [style](QStyle::StandardPixmap p) { return style->standardIcon(p); };
    Mark(c.FileMenu->menuAction(), standard(QStyle::SP_DirOpenIcon));
    Mark(c.ReadEntry, SvgIcon(QStringLiteral(":/pictures/icon_read.svg")));
    Mark(c.FullReadEntry, SvgIcon(QStringLiteral(":/pictures/icon_read.svg")));
    Mark(c.StopReadEntry, standard(QStyle::SP_BrowserStop));
    Mark(c.LoadEntry, SvgIcon(QStringLiteral(":/pictures/icon_load.svg")));
    Mark(c.SaveEntry, SvgIcon(QStringLiteral(":/pictures/icon_save.svg")));
    Mark(c.CsvExportEntry, SvgIcon(QStringLiteral(":/pictures/icon_csv.svg")));
    Mark(c.CsvTableEntry, SvgIcon(QStringLiteral(":/pictures/icon_csv.svg")));
    Mark(c.EndEntry, standard(QStyle::SP_DialogCloseButton));
    Mark(c.HelpMenu->menuAction(), standard(QStyle::SP_DialogHelpButton));
    Mark(c.HistoryEntry, standard(QStyle::SP_FileDialogDetailedView));
    Mark(c.InstallDriverEntry, standard(QStyle::SP_DriveHDIcon));
    Mark(c.RemoveDriverEntry, standard(QStyle::SP_TrashIcon));
    Mark(c.SaveLogEntry, standard(QStyle::SP_DialogSaveButton));
    Mark(c.AboutEntry, standard(QStyle::SP_MessageBoxInformation));
}

}  // namespace quellon
