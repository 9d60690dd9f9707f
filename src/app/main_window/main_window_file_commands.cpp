// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's data file commands: saving the image as a data file and
// loading one, from the buttons and the menu.
#include <QDir>
#include <QFileInfo>

#include "app/common/file_messages.h"
#include "app/main_window/main_window.h"
#include "app/main_window/read_panel.h"
#include "archive/read_archive.h"
#include "export/suggested_names.h"
#include "files/data_file.h"
#include "files/save_places.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

// Moves the image in state_ to and from files. Saves run through SaveWithProgress, which asks for
// a path, calls the writer it was given and changes the state only when that succeeds. Loads first
// ask ConfirmDiscard, as they overwrite the image, and then share LoadDataFileFrom; its callers
// set the held file and the title afterwards.
bool MainWindow::ConfirmOverwrite(const QString& path) {
    const DialogText text = [this](std::string_view name) { return Text("dialog", name); };
    // The namespace must be spelled out: inside a member the class's own function of that name
    // would be found first. The same holds for the other qualified calls below.
    return quellon::ConfirmOverwrite(*services_.Dialogs, text, path);
}

void MainWindow::ShowFileError(const char* key, const QString& path, const FileReason& reason) {
    const DialogText text = [this](std::string_view name) { return Text("dialog", name); };
    quellon::ShowFileError(*services_.Dialogs, text, key, path, reason);
}

QString MainWindow::SuggestedName(std::string_view extension) const {
    if (!state_.HeldFile.isEmpty()) {
        // Only the last suffix is exchanged: a held "site.a.dat" suggests "site.a.csv".
        return QFileInfo(state_.HeldFile).completeBaseName() + u'.' +
               QString::fromLatin1(extension);
    }
    return SuggestedImageFileName(state_.DeviceImage, state_.ReadMoment, extension);
}

// The writer is called at most once, with a path that is not empty and that ConfirmOverwrite has
// let pass, and with a callback for its position.
void MainWindow::SaveWithProgress(std::string_view filterKey, const char* okKey, SaveKind kind,
                                  std::string_view extension, const FileWriter& write) {
    if (!DataCommands().Save) {
        return;
    }
    const FileCommand running(*this);
    const std::optional<QString> path = services_.Dialogs->SaveFileDialog(
        Text("dialog", filterKey), SaveDialogStart(SettingsFile(), kind, SuggestedName(extension)));
    if (!path) {
        readPanel_->HideSingleProgress();  // as a cancel always has
        return;
    }
    // An empty path is turned away before the overwrite question. Both exits leave bar and state
    // as they were.
    if (path->isEmpty() || !ConfirmOverwrite(*path)) {
        return;
    }
    // The bar's range is the image size in bytes, the measure in which the writers report their
    // position.
    readPanel_->StartSingleProgress(static_cast<int>(kDeviceDataBytes));

    const FileWriteResult result = write(*path, [this](std::size_t position) {
        readPanel_->SingleProgress(static_cast<int>(position));
    });
    if (result.Ok) {
        const DialogText text = [this](std::string_view name) { return Text("dialog", name); };
        ShowFileWritten(*services_.Dialogs, text, okKey, *path);
        RememberFolder(ini_, SettingsFile(), kind, *path);
        // This holds for a CSV export too: after it ConfirmDiscard no longer asks. The held file
        // changes only with a data file.
        state_.UnsavedData = false;
        if (kind == SaveKind::DataFile) {
            state_.HeldFile = *path;  // the window now holds that file
        }
        ShowHeldDataInTitle();
    } else {
        ShowFileError("write_error", *path, result.Reason);
    }
    readPanel_->HideSingleProgress();
}

void MainWindow::SaveDataFile() {
    SaveWithProgress("cfg_filter", "save_ok", SaveKind::DataFile, "dat",
                     [this](const QString& path, const auto& progress) {
                         // The pause lasts as long as this local, so it must have a name to cover
                         // the write.
                         const auto paused = session_.PauseTicks();
                         return quellon::SaveDataFile(path, state_.DeviceImage, progress);
                     });
}

// With nothing unsaved no question is shown and the answer is true. Otherwise only Yes allows the
// data to be replaced.
bool MainWindow::ConfirmDiscard() {
    return !state_.UnsavedData ||
           services_.Dialogs->ShowMessage(UnsavedDataQuestion("not_saved 3"),
                                          Text("dialog", "msg_info"), UserDialogs::Icon::Question,
                                          UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes;
}

void MainWindow::LoadDataFile() {
    if (!DataCommands().Read || !ConfirmDiscard()) {
        return;
    }
    const FileCommand running(*this);
    const std::optional<QString> path = services_.Dialogs->OpenFileDialog(
        Text("dialog", "cfg_filter"),
        RememberedFolder(SettingsFile(), SaveKind::DataFile).value_or(QDir::homePath()));
    if (!path || path->isEmpty()) {
        return;
    }
    if (LoadDataFileFrom(*path)) {
        // Data files are opened where they are saved.
        RememberFolder(ini_, SettingsFile(), SaveKind::DataFile, *path);
        state_.HeldFile = *path;
        ShowHeldDataInTitle();
    }
}

// False stands alike for a command that is off, a refused discard and a failed load; in each case
// the image stays.
bool MainWindow::LoadNamedDataFile(const QString& path) {
    if (!DataCommands().Read || !ConfirmDiscard()) {
        return false;
    }
    const FileCommand running(*this);
    if (!LoadDataFileFrom(path)) {
        return false;
    }
    // An archived read is named by its moment, a file of another name by itself.
    state_.ReadMoment = ArchivedReadMoment(QFileInfo(path).fileName()).value_or(QDateTime());
    // This must come after LoadDataFileFrom, which clears the moment. With a valid moment the held
    // file stays empty and SuggestedName works from the moment; otherwise "site.dat" later
    // suggests "site.csv".
    state_.HeldFile = state_.ReadMoment.isValid() ? QString() : path;
    ShowHeldDataInTitle();
    return true;
}

bool MainWindow::LoadDataFileFrom(const QString& path) {
    DataFileLoad load;
    {
        // The inner block ends the pause before a message is shown, so the session goes on while
        // the user reads it.
        const auto paused = session_.PauseTicks();
        load = quellon::LoadDataFile(path);
    }

    if (load.Bytes) {
        ApplyDataFile(*load.Bytes, state_.DeviceImage);
        services_.Dialogs->ShowMessage(Text("dialog", "load_ok"), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
        state_.DataPresent = true;
        state_.UnsavedData = false;
        // A file of the archive keeps its job beside it; any other keeps the
        // one it may have for this run.
        const std::optional<QString> archive = ReadArchiveFolder(SettingsFile());
        // Both sides are folders with links and relative parts resolved, so another spelling of
        // the archive folder still matches. A file in a subfolder of it does not.
        const bool archived =
            archive && QFileInfo(path).canonicalPath() == QFileInfo(*archive).canonicalFilePath();
        state_.ArchivedFile = archived ? path : QString();
        state_.Job = ReadJobDetails(path);
        // The moment of an earlier read must not name this file.
        state_.ReadMoment = QDateTime();
        emit ImageReplaced();
        return true;
    }
    ShowFileError(load.Error == DataFileError::Unreadable ? "read_error" : "short_file", path,
                  load.Reason);
    return false;
}

}  // namespace quellon
