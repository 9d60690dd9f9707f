// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

#include "app/main_window/data_commands.h"

namespace quellon {

class MainWindow;
struct MainWindowControls;

// The menu bar as the table of menu entries (menu_entries.h) lays it out: each
// entry with its object name and shortcut, calling its handler on the window;
// the menus and entries are kept in the controls. Until a language's texts
// are shown, the menus carry their text keys and the entries their names.
void BuildMainMenus(MainWindow& window, MainWindowControls& controls);

// Every menu's and entry's text from the language's [menu] section, which
// marks the Alt letter with "&" as menus everywhere do.
void ShowMenuTexts(const MainWindowControls& controls,
                   const std::function<QString(const char* key)>& menuText);

// Each entry enabled as its data command is, or always.
void EnableMenuEntries(const MainWindowControls& controls, const DataCommandStates& states);

}  // namespace quellon
