// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "device/device_reader.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace quellon {

struct MainWindowControls;

// The main window's progress panel and service dump: the two bars of a memory
// read (the fine one also serves the clock setting, the save and the CSV
// export alone), the note that a read waits for the instrument, its Stop
// button and the dump of the registers read. Draws on controls the window's
// layout made.
class ReadPanel : public QObject, public ReadProgress {
    Q_OBJECT
public:
    ReadPanel(const MainWindowControls& controls, QObject* parent);

    // Both bars at their start and shown, the dump emptied.
    void StartRead();
    // Both bars full: the read is complete, though the memory's end mark
    // usually comes long before its last register.
    void ShowReadComplete();
    // Both bars back at 0 and hidden.
    void EndRead();

    // The fine bar alone, from 0 to `maximum`, for one operation's progress.
    void StartSingleProgress(int maximum);
    void SingleProgress(int value);
    void HideSingleProgress();

    // The line below the bars while a read runs, in the window's language:
    // "%1" the registers read, "%2" all registers, "%3" the time left.
    void SetProgressText(const QString& text) { progressText_ = text; }

    void ShowWaiting(bool waiting);
    // The Stop button is there while a read is pending, running or waiting.
    void ShowStop(bool readPending);

    void FineProgress(int value) override;
    void CoarseProgress(int value) override;
    void ServiceText(std::string_view text) override;

signals:
    void StopClicked();

private:
    QProgressBar* fine_;
    QProgressBar* coarse_;
    void ShowRegisters(int registers);

    QLabel* waiting_;
    QLabel* progress_;
    QString progressText_;
    QElapsedTimer readClock_;
    QToolButton* stop_;
    QPlainTextEdit* dump_;
};

}  // namespace quellon
