// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/read_panel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "app/main_window/main_window_layout.h"
#include "device/read_pace.h"
#include "settings/ansi_text.h"

namespace quellon {

// Shows the progress of a memory read on two bars, a text line and a dump, and lends the fine bar
// to other operations. StartRead resets everything and starts the clock, the ReadProgress calls
// then move the bars and add to the dump, and EndRead hides the bars and the line. The time left
// is worked out from that clock, so StartRead must come before the first CoarseProgress.
ReadPanel::ReadPanel(const MainWindowControls& controls, QObject* parent)
    : QObject(parent),
      fine_(controls.FineProgressBar),
      coarse_(controls.CoarseProgressBar),
      waiting_(controls.ReadWaitingLabel),
      progress_(controls.ReadProgressLabel),
      stop_(controls.StopReadButton),
      dump_(controls.ServiceDump) {
    connect(stop_, &QToolButton::clicked, this, &ReadPanel::StopClicked);
}

void ReadPanel::StartRead() {
    // Set anew for each read, since StartSingleProgress may have left another maximum. The range
    // comes before the value because a progress bar ignores values outside its range.
    fine_->setRange(0, 10);
    coarse_->setRange(0, 16384);
    fine_->setValue(0);
    coarse_->setValue(0);
    fine_->setVisible(true);
    coarse_->setVisible(true);
    dump_->clear();
    progress_->clear();
    progress_->setVisible(true);
    readClock_.start();
}

void ReadPanel::ShowReadComplete() {
    fine_->setValue(fine_->maximum());
    coarse_->setValue(coarse_->maximum());
}

// The dump is left alone, so it can still be read after the end.
void ReadPanel::EndRead() {
    fine_->setValue(0);
    coarse_->setValue(0);
    fine_->setVisible(false);
    coarse_->setVisible(false);
    progress_->setVisible(false);
}

void ReadPanel::StartSingleProgress(int maximum) {
    fine_->setRange(0, maximum);
    fine_->setValue(0);
    fine_->setVisible(true);
}

void ReadPanel::SingleProgress(int value) {
    fine_->setValue(value);
}

void ReadPanel::HideSingleProgress() {
    fine_->setVisible(false);
}

void ReadPanel::ShowWaiting(bool waiting) {
    waiting_->setVisible(waiting);
}

void ReadPanel::ShowStop(bool readPending) {
    stop_->setVisible(readPending);
}

void ReadPanel::FineProgress(int value) {
    fine_->setValue(value);
}

void ReadPanel::CoarseProgress(int value) {
    coarse_->setValue(value);
    ShowRegisters(value);
}

void ReadPanel::ShowRegisters(int registers) {
    // Without an estimate the line keeps what it showed, which is nothing at the start of a read.
    const std::optional<long long> leftMs = ReadTimeLeftMs(registers, readClock_.elapsed());
    if (!leftMs) {
        return;
    }
    // Each mark is replaced once, so a text with other "%" signs stays as it is.
    QString line = progressText_;
    const auto put = [&line](QLatin1String mark, const QString& value) {
        if (const qsizetype at = line.indexOf(mark); at >= 0) {
            line.replace(at, mark.size(), value);
        }
    };
    // Half a second is added to round to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    const QString left = QString::fromStdString(DurationText((*leftMs + 500) / 1000));
    put(QLatin1String("%1"), QString::number(registers));
    put(QLatin1String("%2"), QString::number(kDataRegisterCount));
    put(QLatin1String("%3"), left);
    progress_->setText(line);
}

void ReadPanel::ServiceText(std::string_view text) {
    QString piece = AnsiToUnicode(text);
    piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The user may have placed the cursor elsewhere in the dump. Inserting at the end, unlike
    // appending, starts no new paragraph, so pieces of one line stay together.
    dump_->moveCursor(QTextCursor::End);
    dump_->insertPlainText(piece);
}

}  // namespace quellon
