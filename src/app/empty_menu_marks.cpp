// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/empty_menu_marks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

#include "app/main_window_layout.h"
#include "app/picture_box.h"

namespace quellon {

namespace {

// Gives menu entries without a text a picture in its place, and takes the picture from those that
// have one. MarkEmptyMenuCaptions goes through the entries and Mark decides by the text each has
// at that moment. Nothing here watches the texts, so it has to run after they are set, and again
// when they change.
void Mark(QAction* action, const QIcon& picture) {
    action->setIcon(action->text().isEmpty() ? picture : QIcon());
}

}  // namespace

void MarkEmptyMenuCaptions(const MainWindowControls& c) {
    const QStyle* style = QApplication::style();
    const auto standard = [style](QStyle::StandardPixmap p) { return style->standardIcon(p); };
    // A menu's caption belongs to its menuAction(), so menus are marked through that.
    Mark(c.mnu_file->menuAction(), standard(QStyle::SP_DirOpenIcon));
    Mark(c.mnu_read, SvgIcon(QStringLiteral(":/pictures/icon_read.svg")));
    Mark(c.mnu_load, SvgIcon(QStringLiteral(":/pictures/icon_load.svg")));
    Mark(c.mnu_save, SvgIcon(QStringLiteral(":/pictures/icon_save.svg")));
    Mark(c.mnu_csv_export, SvgIcon(QStringLiteral(":/pictures/icon_csv.svg")));
    Mark(c.mnu_end, standard(QStyle::SP_DialogCloseButton));
    Mark(c.mnu_help->menuAction(), standard(QStyle::SP_DialogHelpButton));
    Mark(c.mnu_history, standard(QStyle::SP_FileDialogDetailedView));
    Mark(c.mnu_ftdi, standard(QStyle::SP_DriveHDIcon));
    Mark(c.mnu_ftdi_clean, standard(QStyle::SP_TrashIcon));
    Mark(c.mnu_info, standard(QStyle::SP_MessageBoxInformation));
}

}  // namespace quellon
