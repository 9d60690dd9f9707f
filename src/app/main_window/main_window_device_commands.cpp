// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the session: the read and clock requests, what the
// tick shows (handed on to the connection and read panels) and the messages.
#include <algorithm>

#include <QDir>

#include "app/common/file_messages.h"
#include "app/main_window/connection_panel.h"
#include "app/main_window/main_window.h"
#include "app/main_window/read_panel.h"
#include "settings/ansi_text.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// The line saying how many registers a read asked for and where the rest came from.
std::string ContinuedReadText(std::string text, int registers, const QString& archived) {
    const std::string path = UnicodeToAnsi(QDir::toNativeSeparators(archived));
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"%1", std::to_string(registers)}, {"%2", path}}) {
        if (const auto at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

}  // namespace

void MainWindow::ReadDeviceMemory() {
    if (!DataCommands().Read || !ConfirmDiscard()) {
        return;
    }
    session_.RequestRead();
    UpdateDataCommands();  // stoppable at once, also while it still waits for its tick
}

void MainWindow::ReadCompleteMemory() {
    if (!DataCommands().Read || !ConfirmDiscard()) {
        return;
    }
    session_.RequestFullRead();
    UpdateDataCommands();
}

void MainWindow::StopRead() {
    session_.StopRead();
    UpdateDataCommands();
}

void MainWindow::WaitingForInstrument(bool waiting) {
    readPanel_->ShowWaiting(waiting);
    UpdateDataCommands();
}

bool MainWindow::ReadStarting() {
    const bool serviceMode =
        IniNumber(ini_.ReadIniString(SettingsFile(), "SYSTEM", "service_mode")) == 1;
    UpdateDataCommands();
    readPanel_->StartRead();
    readLog_.Begin();
    return serviceMode;
}

ReadProgress& MainWindow::ReadProgressView() {
    return *readPanel_;
}

void MainWindow::ReadEnded(const MemoryRead& read) {
    readLog_.End();
    // Nothing to stop any more; the data commands stay off until the message
    // about the read has been answered.
    readPanel_->ShowStop(false);
    // Only a complete read replaces the data held: the flags keep telling the
    // truth about the image after a read that broke off or was stopped.
    if (read.Outcome.Ok()) {
        std::copy_n(read.Image.begin(), kDeviceDataBytes, state_.DeviceImage.begin());
        // The memory's end mark usually comes long before its last register:
        // the bars show the read as done while its message says so.
        readPanel_->ShowReadComplete();
        const bool copyMissing = read.Archived && read.Archived->Status == ArchiveStatus::Failed;
        std::string text = Text("dialog", "read_ok");
        if (!read.ContinuedFrom.isEmpty()) {
            text += "\r\n" + ContinuedReadText(Text("dialog", "read_continued"),
                                               read.RegistersRequested, read.ContinuedFrom);
        }
        // A read of bytes the archive already holds names the file that holds
        // them, unless the line before has named it.
        if (read.Archived && read.Archived->Status == ArchiveStatus::AlreadyStored &&
            read.Archived->Path != read.ContinuedFrom) {
            text += "\r\n" + Text("dialog", "archive_kept_before") + "\r\n" +
                    UnicodeToAnsi(QDir::toNativeSeparators(read.Archived->Path));
        }
        if (copyMissing) {
            const DialogText dialogText = [this](std::string_view key) {
                return Text("dialog", key);
            };
            text += "\r\n\r\n" + Text("dialog", "archive_error") + "\r\n" +
                    UnicodeToAnsi(QDir::toNativeSeparators(read.Archived->Path)) + "\r\n" +
                    FileReasonText(dialogText, read.Archived->Reason);
        }
        services_.Dialogs->ShowMessage(
            text, Text("dialog", "msg_info"),
            copyMissing ? UserDialogs::Icon::Exclamation : UserDialogs::Icon::Information,
            UserDialogs::Buttons::Ok);
        state_.UnsavedData = true;
        state_.DataPresent = true;
        state_.DataArchived = read.Archived && !copyMissing;
        // The same bytes as an archived read are that read: its job goes on.
        state_.ArchivedFile = state_.DataArchived ? read.Archived->Path : QString();
        state_.Job = state_.DataArchived ? ReadJobDetails(state_.ArchivedFile) : JobDetails();
        state_.ReadMoment = services_.Clock();
        state_.HeldFile.clear();
        ShowHeldDataInTitle();
        emit ImageReplaced();
    } else if (read.Outcome.Failure == ConversationFailure::Stopped) {
        services_.Dialogs->ShowMessage(Text("dialog", "read_stopped"), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
    } else {
        ShowConversationError(read.Outcome);
    }
    readPanel_->EndRead();
    UpdateDataCommands();
}

void MainWindow::ClockSettingStarted() {
    UpdateDataCommands();
    readPanel_->StartSingleProgress(100);
}

void MainWindow::ClockTimeWritten() {
    connectionPanel_->ShowDeviceTimeSet();
    readPanel_->SingleProgress(50);
}

void MainWindow::ClockSettingEnded(const ConversationOutcome& outcome) {
    if (!outcome.Ok()) {
        // The bar keeps its value and the port stays open for the next tick to close.
        ShowConversationError(outcome);
        UpdateDataCommands();
        return;
    }
    connectionPanel_->ShowDeviceDateSet();
    readPanel_->HideSingleProgress();
    UpdateDataCommands();
}

PcClockCaptions MainWindow::ShowPcClock(const QDateTime& now) {
    return connectionPanel_->ShowPcClock(now);
}

void MainWindow::ShowConnection(const SessionState& session, const ConnectionReport& report) {
    connectionPanel_->ShowConnection(session, report);
}

void MainWindow::ShowConversationError(const ConversationOutcome& outcome) {
    std::string text = Text("dialog", "con_error");
    if (const char* key = ConversationReasonKey(outcome.Failure)) {
        text += "\r\n\r\n" + Text("dialog", key);
        if (outcome.Failure == ConversationFailure::PortUnavailable &&
            !outcome.PortDetail.isEmpty()) {
            text += "\r\n" + UnicodeToAnsi(outcome.PortDetail);
        }
    }
    services_.Dialogs->ShowMessage(text, Text("dialog", "con_error_header"),
                                   UserDialogs::Icon::Critical, UserDialogs::Buttons::Ok);
}

}  // namespace quellon
