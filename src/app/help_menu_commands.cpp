// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: adapter setup tools, version history and the about window.
#include "app/main_window.h"
#include "settings/language_texts.h"
#include "tools/about_window.h"

namespace quellon {

void MainWindow::mnu_ftdi_Click() {
    RunDriverTool(kDriverInstaller, services_.programFolder,
                  LanguageTexts(ini_, state_.LanguageFilePath), *services_.dialogs,
                  services_.startProgram);
}

void MainWindow::mnu_ftdi_clean_Click() {
    RunDriverTool(kDriverCleaner, services_.programFolder,
                  LanguageTexts(ini_, state_.LanguageFilePath), *services_.dialogs,
                  services_.startProgram);
}

void MainWindow::mnu_history_Click() {
    ShowVersionHistory(services_.programFolder, LanguageTexts(ini_, state_.LanguageFilePath),
                       *services_.dialogs, services_.openDocument);
}

void MainWindow::mnu_info_Click() {
    ShowAboutWindow(this, aboutWindow_);
}

}  // namespace quellon
