// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu: adapter setup tools, version history and the
// about window.
#include "app/about_window.h"
#include "app/main_window.h"
#include "settings/language_texts.h"

namespace quellon {

void MainWindow::InstallAdapterDriver() {
    RunDriverTool(kDriverInstaller, services_.ProgramFolder,
                  LanguageTexts(ini_, state_.LanguageFilePath), *services_.Dialogs,
                  services_.StartProgram);
}

void MainWindow::RemoveAdapterDriver() {
    RunDriverTool(kDriverCleaner, services_.ProgramFolder,
                  LanguageTexts(ini_, state_.LanguageFilePath), *services_.Dialogs,
                  services_.StartProgram);
}

void MainWindow::OpenVersionHistory() {
    ShowVersionHistory(services_.ProgramFolder, LanguageTexts(ini_, state_.LanguageFilePath),
                       *services_.Dialogs, services_.OpenDocument);
}

void MainWindow::ShowAboutWindow() {
    // The program's caption, without the name of the data held.
    quellon::ShowAboutWindow(this, aboutWindow_, ProgramCaption());
}

}  // namespace quellon
