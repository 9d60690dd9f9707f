// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/empty_menu_marks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>

#include "app/main_window/main_window_layout.h"
#include "app/main_window/menu_entries.h"
#include "app/main_window/picture_box.h"

namespace quellon {

namespace {

// A resource picture takes precedence over the style's standard icon; a picture with neither gives
// a null icon, which leaves an uncaptioned entry without a mark.
QIcon PictureOf(const MenuPicture& picture) {
    if (picture.Resource != nullptr) {
        return SvgIcon(QLatin1String(picture.Resource));
    }
    if (picture.Standard) {
        return QApplication::style()->standardIcon(*picture.Standard);
    }
    return {};
}

// Sets the icon either way, so a later call with a caption present also removes the picture set
// before.
void Mark(QAction* action, const MenuPicture& picture) {
    action->setIcon(action->text().isEmpty() ? PictureOf(picture) : QIcon());
}

}  // namespace

// Run this after the texts are set, since it judges by the captions then in place.
void MarkEmptyMenuCaptions(const MainWindowControls& c) {
    for (const MainMenu& m : MainMenus()) {
        Mark((c.*m.Control)->menuAction(), m.Picture);
    }
    for (const MenuEntry& e : MainMenuEntries()) {
        if (!e.IsSeparator()) {
            Mark(c.*e.Action, e.Picture);
        }
    }
}

}  // namespace quellon
