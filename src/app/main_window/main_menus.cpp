// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/main_window/main_window.h"
#include "app/main_window/menu_entries.h"

namespace quellon {

// The menus come first because the second pass finds an entry's menu through the control pointer
// stored here. The order of the rows in both tables is the order on screen.
void BuildMainMenus(MainWindow& window, MainWindowControls& controls) {
    QMenuBar* bar = window.menuBar();
    for (const MainMenu& m : MainMenus()) {
        QMenu* menu = bar->addMenu(QLatin1String(m.TextKey));
        menu->setObjectName(QLatin1String(m.Name));
        controls.*m.Control = menu;
    }
    for (const MenuEntry& e : MainMenuEntries()) {
        QMenu* menu = controls.*e.Menu;
        if (e.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QLatin1String(e.Name));
        action->setObjectName(QLatin1String(e.Name));
        if (e.Shortcut) {
            action->setShortcut(QKeySequence(*e.Shortcut));
        }
        // The window is the receiver, so the handler runs on it and the connection ends with it.
        QObject::connect(action, &QAction::triggered, &window, e.Handler);
        controls.*e.Action = action;
    }
}

// Needs the pointers that BuildMainMenus stored. Separators have no action in the controls and are
// skipped. Object names are left alone, so finding an entry by name does not depend on the
// language.
void ShowMenuTexts(const MainWindowControls& controls,
                   const std::function<QString(const char* key)>& menuText) {
    for (const MainMenu& m : MainMenus()) {
        (controls.*m.Control)->setTitle(menuText(m.TextKey));
    }
    for (const MenuEntry& e : MainMenuEntries()) {
        if (!e.IsSeparator()) {
            (controls.*e.Action)->setText(menuText(e.TextKey));
        }
    }
}

// Separators are passed over here too, as they have no action to enable.
void EnableMenuEntries(const MainWindowControls& controls, const DataCommandStates& states) {
    for (const MenuEntry& e : MainMenuEntries()) {
        if (!e.IsSeparator()) {
            (controls.*e.Action)->setEnabled(e.EnabledIn(states));
        }
    }
}

}  // namespace quellon
