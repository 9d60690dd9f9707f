// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu: adapter setup tools, version history and the
// about window.
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/main_window/about_window.h"
#include "app/main_window/main_window.h"
#include "files/atomic_file.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

// The menu commands pass the program folder, the dialogs and the starters held in services_ to
// shared functions, with language texts built anew on each call so that they follow the language
// file in use. Saving the log is done here in full: the log is read whole, a target is asked for
// and the copy is written, and a missing log or a failed step ends the command with a message.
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

void MainWindow::SaveDiagnosticLog() {
    QFile log(readLog_.Path());
    if (!log.exists()) {
        services_.Dialogs->ShowMessage(Text("dialog", "log_none"), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
        return;
    }
    if (!log.open(QIODevice::ReadOnly)) {
        // The error is reduced to two reasons: EACCES for missing permission, EIO for anything
        // else.
        ShowFileError("read_error", log.fileName(),
                      ReasonOfError(log.error() == QFileDevice::PermissionsError ? EACCES : EIO));
        return;
    }
    // Read before the dialog opens, so lines added to the log while the user picks a name are not
    // in the copy.
    const QByteArray text = log.readAll();
    const std::optional<QString> path = services_.Dialogs->SaveFileDialog(
        Text("dialog", "log_filter"), QDir::home().filePath(QFileInfo(log).fileName()));
    if (!path || path->isEmpty() || !ConfirmOverwrite(*path)) {
        return;
    }
    // The view carries its length, so a zero byte would not cut the text short. It points into
    // text, which must outlive the call.
    const FileWriteResult written = WriteFileAtomically(
        *path, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!written.Ok) {
        ShowFileError("write_error", *path, written.Reason);
        return;
    }
    services_.Dialogs->ShowMessage(Text("dialog", "log_ok"), Text("dialog", "msg_info"),
                                   UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
}

void MainWindow::ShowAboutWindow() {
    // The program's caption, without the name of the data held.
    quellon::ShowAboutWindow(this, aboutWindow_, ProgramCaption());
}

}  // namespace quellon
