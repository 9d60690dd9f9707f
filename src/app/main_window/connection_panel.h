// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDateTime>
#include <QObject>

#include "app/main_window/language_text.h"
#include "session/session_front_end.h"

class QLabel;

namespace quellon {

struct ConnectionReport;
struct MainWindowControls;
struct SessionState;

// The clocks and the status panel of the main window: the PC's clock, the
// instrument's clock and what the supervisor's tick found out about the
// adapter and the connection. Draws on controls the window's layout made.
class ConnectionPanel : public QObject {
public:
    ConnectionPanel(const MainWindowControls& controls, LanguageText text, QObject* parent);

    // Shows the PC's time and date; the captions are what the clock setting
    // writes into the instrument.
    PcClockCaptions ShowPcClock(const QDateTime& now);
    void ShowConnection(const SessionState& session, const ConnectionReport& report);
    // The clock setting has written the PC's time, then its date, into the
    // instrument: its fields take them over.
    void ShowDeviceTimeSet();
    void ShowDeviceDateSet();

private:
    std::string StatusText(const SessionState& session, const ConnectionReport& report) const;

    LanguageText text_;
    QLabel* pcTime_;
    QLabel* pcDate_;
    QLabel* deviceTime_;
    QLabel* deviceDate_;
    QLabel* status_;
};

}  // namespace quellon
