// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the instrument's memory and setting its clock as the window shows
// them: the requests, the progress bars, the service dump and the messages.
#include <algorithm>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "app/file_messages.h"
#include "app/main_window.h"
#include "settings/ansi_text.h"
#include "settings/user_dialogs.h"

namespace quellon {

namespace {

// The language key of each reason a conversation failed.
const char* ReasonKey(ConversationFailure failure) {
    switch (failure) {
        case ConversationFailure::NoAnswer:
            return "con_no_answer";
        case ConversationFailure::DamagedAnswers:
            return "con_damaged";
        case ConversationFailure::Refused:
            return "con_refused";
        case ConversationFailure::AdapterGone:
            return "con_gone";
        case ConversationFailure::PortBusy:
            return "con_busy";
        case ConversationFailure::PortUnavailable:
            return "con_unavailable";
        case ConversationFailure::None:
        case ConversationFailure::Stopped:
            break;
    }
    return nullptr;
}

}  // namespace

void MainWindow::ReadDeviceMemory() {
    if (!ConfirmDiscard()) {
        return;
    }
    session_.RequestRead();
    ShowStopButton();  // stoppable at once, also while it still waits for its tick
}

void MainWindow::StopRead() {
    session_.StopRead();
    ShowStopButton();
}

void MainWindow::ShowStopButton() {
    controls_.CMD_STOP_READ->setVisible(session_.ReadPending());
}

void MainWindow::WaitingForInstrument(bool waiting) {
    controls_.LAB_READ_WAITING->setVisible(waiting);
    ShowStopButton();
}

bool MainWindow::ReadStarting() {
    const MainWindowControls& c = controls_;
    const bool serviceMode =
        IniNumber(ini_.ReadIniString(SettingsFile(), "SYSTEM", "service_mode")) == 1;
    DisableDataCommands();
    c.FineProgressBar->setRange(0, 10);
    c.CoarseProgressBar->setRange(0, 16384);
    c.FineProgressBar->setValue(0);
    c.CoarseProgressBar->setValue(0);
    c.FineProgressBar->setVisible(true);
    c.CoarseProgressBar->setVisible(true);
    c.ServiceDump->clear();
    return serviceMode;
}

void MainWindow::FineProgress(int value) {
    controls_.FineProgressBar->setValue(value);
}

void MainWindow::CoarseProgress(int value) {
    controls_.CoarseProgressBar->setValue(value);
}

void MainWindow::ServiceText(std::string_view text) {
    QString piece = AnsiToUnicode(text);
    piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    controls_.ServiceDump->moveCursor(QTextCursor::End);
    controls_.ServiceDump->insertPlainText(piece);
}

void MainWindow::ReadEnded(const MemoryRead& read) {
    const MainWindowControls& c = controls_;
    ShowStopButton();
    // Only a complete read replaces the data held: the flags keep telling the
    // truth about the image after a read that broke off or was stopped.
    if (read.Outcome.Ok()) {
        std::copy_n(read.Image.begin(), kDeviceDataBytes, state_.DeviceImage.begin());
        // The memory's end mark usually comes long before its last register:
        // the bars show the read as done while its message says so.
        c.FineProgressBar->setValue(c.FineProgressBar->maximum());
        c.CoarseProgressBar->setValue(c.CoarseProgressBar->maximum());
        const bool copyMissing = read.Archived && read.Archived->Status == ArchiveStatus::Failed;
        std::string text = Text("dialog", "read_ok");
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
        emit ImageReplaced();
    } else if (read.Outcome.Failure == ConversationFailure::Stopped) {
        services_.Dialogs->ShowMessage(Text("dialog", "read_stopped"), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
    } else {
        ShowConversationError(read.Outcome);
    }
    EnableDataCommands();
    c.FineProgressBar->setValue(0);
    c.CoarseProgressBar->setValue(0);
    c.FineProgressBar->setVisible(false);
    c.CoarseProgressBar->setVisible(false);
}

void MainWindow::ClockSettingStarted() {
    DisableDataCommands();
    controls_.FineProgressBar->setRange(0, 100);
    controls_.FineProgressBar->setValue(0);
    controls_.FineProgressBar->setVisible(true);
}

void MainWindow::ClockTimeWritten() {
    controls_.TXT_TIME1->setText(controls_.TXT_TIME->text());
    controls_.FineProgressBar->setValue(50);
}

void MainWindow::ClockSettingEnded(const ConversationOutcome& outcome) {
    if (!outcome.Ok()) {
        // The bar keeps its value and the port stays open for the next tick to close.
        ShowConversationError(outcome);
        EnableDataCommands();
        return;
    }
    controls_.TXT_DATE1->setText(controls_.TXT_DATE->text());
    controls_.FineProgressBar->setVisible(false);
    EnableDataCommands();
}

void MainWindow::ShowConversationError(const ConversationOutcome& outcome) {
    std::string text = Text("dialog", "con_error");
    if (const char* key = ReasonKey(outcome.Failure)) {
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
