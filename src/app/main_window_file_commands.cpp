// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's data file commands: saving the image as a data file and
// loading one, from the buttons and the menu.
#include <QFileInfo>

#include "app/file_messages.h"
#include "app/main_window.h"
#include "app/read_panel.h"
#include "dialogs/user_dialogs.h"
#include "files/data_file.h"
#include "files/read_archive.h"

namespace quellon {

// Saves the held image to a file and replaces it from one, with the questions and messages around
// both. Each save goes through SaveWithProgress, which gets the actual writing as a function. Both
// ways of loading first ask about unsaved data, then switch the data commands off and end in
// LoadDataFileFrom, which switches them on again.
bool MainWindow::ConfirmOverwrite(const QString& path) {
    const DialogText text = [this](std::string_view name) { return Text("dialog", name); };
    return quellon::ConfirmOverwrite(*services_.Dialogs, text, path);
}

void MainWindow::ShowFileError(const char* key, const QString& path, const FileReason& reason) {
    const DialogText text = [this](std::string_view name) { return Text("dialog", name); };
    // The namespace is needed here, since the plain name would find this method and not the free
    // function.
    quellon::ShowFileError(*services_.Dialogs, text, key, path, reason);
}

// The writer runs only once a path is chosen and overwriting is confirmed. It reports its position
// in bytes, for which the bar's maximum is set.
void MainWindow::SaveWithProgress(std::string_view filterKey, std::string_view okKey,
                                  const FileWriter& write) {
    const std::optional<QString> path =
        services_.Dialogs->SaveFileDialog(Text("dialog", filterKey));
    if (!path) {
        EnableDataCommands();
        readPanel_->HideSingleProgress();
        return;
    }
    if (path->isEmpty() || !ConfirmOverwrite(*path)) {
        return;
    }
    DisableDataCommands();
    readPanel_->StartSingleProgress(static_cast<int>(kDeviceDataBytes));

    const FileWriteResult result = write(*path, [this](std::size_t position) {
        readPanel_->SingleProgress(static_cast<int>(position));
    });
    if (result.Ok) {
        services_.Dialogs->ShowMessage(Text("dialog", okKey), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
        // Cleared only after a successful write, so after a failure ConfirmDiscard still asks.
        state_.UnsavedData = false;
    } else {
        ShowFileError("write_error", *path, result.Reason);
    }
    EnableDataCommands();
    readPanel_->HideSingleProgress();
}

void MainWindow::SaveDataFile() {
    SaveWithProgress("cfg_filter", "save_ok", [this](const QString& path, const auto& progress) {
        // Lasts until the writer returns, so the ticks run again before the closing message is
        // shown.
        const auto paused = session_.PauseTicks();
        return quellon::SaveDataFile(path, state_.DeviceImage, progress);
    });
}

// True means the held data may be replaced. Without unsaved data no question is shown; otherwise
// any answer but Yes keeps the data.
bool MainWindow::ConfirmDiscard() {
    return !state_.UnsavedData ||
           services_.Dialogs->ShowMessage(UnsavedDataQuestion("not_saved 3"),
                                          Text("dialog", "msg_info"), UserDialogs::Icon::Question,
                                          UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes;
}

void MainWindow::LoadDataFile() {
    if (!ConfirmDiscard()) {
        return;
    }
    // Already off while the file dialog is open, so leaving without a path has to switch them on
    // again.
    DisableDataCommands();
    const std::optional<QString> path =
        services_.Dialogs->OpenFileDialog(Text("dialog", "cfg_filter"));
    if (!path || path->isEmpty()) {
        EnableDataCommands();
        return;
    }
    LoadDataFileFrom(*path);
}

void MainWindow::LoadNamedDataFile(const QString& path) {
    if (!ConfirmDiscard()) {
        return;
    }
    DisableDataCommands();
    LoadDataFileFrom(path);
}

// Expects that the caller has settled the question of unsaved data and switched the data commands
// off.
void MainWindow::LoadDataFileFrom(const QString& path) {
    DataFileLoad load;
    {
        // The block ends the pause right after the file is read, before any message waits for the
        // user.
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
        // Canonical paths resolve links and relative parts, so two spellings of one folder compare
        // equal. Only files directly in the folder count: with the archive "/d/reads",
        // "/d/reads/a.cfg" is archived but "/d/reads/old/a.cfg" is not.
        const bool archived =
            archive && QFileInfo(path).canonicalPath() == QFileInfo(*archive).canonicalFilePath();
        state_.ArchivedFile = archived ? path : QString();
        state_.Job = ReadJobDetails(path);
        // Sent after the state is complete, because listeners such as SeriesBrowserOpener read the
        // new image from it.
        emit ImageReplaced();
    } else {
        // Any error other than an unreadable file is reported as a file that is too short.
        ShowFileError(load.Error == DataFileError::Unreadable ? "read_error" : "short_file", path,
                      load.Reason);
    }
    EnableDataCommands();
}

}  // namespace quellon
