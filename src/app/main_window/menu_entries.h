// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include <QKeyCombination>
#include <QStyle>

#include "app/main_window/data_commands.h"
#include "app/main_window/main_window_layout.h"

namespace quellon {

class MainWindow;

// What a menu or an entry shows while its text is empty: one of the program's
// SVG pictures or one of the style's; neither for an entry that has none.
struct MenuPicture {
    const char* Resource = nullptr;  // ":/pictures/..."
    std::optional<QStyle::StandardPixmap> Standard = std::nullopt;
};

// A menu of the menu bar, in the order of the bar.
struct MainMenu {
    QMenu* MainWindowControls::*Control = nullptr;  // where the built menu is kept
    const char* Name = nullptr;                     // object name, "mnu_file"
    const char* TextKey = nullptr;                  // its title in the language's [menu]
    MenuPicture Picture = {};
};

// An entry of a menu, in the order of its menu; one without an action is a
// separator.
struct MenuEntry {
    QMenu* MainWindowControls::*Menu = nullptr;
    QAction* MainWindowControls::*Action = nullptr;  // where the built entry is kept
    const char* Name = nullptr;                      // object name, which the tests know
    const char* TextKey = nullptr;                   // its text in the language's [menu]
    std::optional<QKeyCombination> Shortcut = std::nullopt;
    void (MainWindow::*Handler)() = nullptr;
    // The data command whose state the entry takes; always on without one.
    bool DataCommandStates::*EnabledBy = nullptr;
    MenuPicture Picture = {};

    bool IsSeparator() const { return Action == nullptr; }
    bool EnabledIn(const DataCommandStates& states) const {
        return EnabledBy == nullptr || states.*EnabledBy;
    }
};

std::span<const MainMenu> MainMenus();
std::span<const MenuEntry> MainMenuEntries();

}  // namespace quellon
