// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDateTime>

#include "session/conversation_outcome.h"

namespace quellon {

class ReadProgress;
struct ConnectionReport;
struct MemoryRead;
struct SessionState;

// The PC clock as the tick showed it; the clock setting writes these captions
// into the instrument.
struct PcClockCaptions {
    std::string Time;  // "HH:MM:SS"
    std::string Date;  // "DD" separator "MM" separator "YYYY"
};

// What the session shows and asks on its front end: the window draws it, the
// command-line tool prints it. Every call comes on the session's own thread
// (the front end's), between or after the conversation's steps; a call that
// shows a message returns when the message has been answered.
class SessionFrontEnd {
public:
    virtual ~SessionFrontEnd() = default;

    virtual PcClockCaptions ShowPcClock(const QDateTime& now) = 0;
    // The status panel and the instrument's clock after the adapter search,
    // the open of the port and the clock poll.
    virtual void ShowConnection(const SessionState& state, const ConnectionReport& report) = 0;
    // The session's state may have changed what the data commands can do
    // (at the end of every tick).
    virtual void UpdateDataCommands() = 0;

    virtual void ClockSettingStarted() = 0;
    virtual void ClockTimeWritten() = 0;
    virtual void ClockSettingEnded(const ConversationOutcome& outcome) = 0;

    // A read is pending while no instrument answers (or no longer).
    virtual void WaitingForInstrument(bool waiting) = 0;
    // A read starts; the answer says whether the service dump is wanted.
    virtual bool ReadStarting() = 0;
    virtual ReadProgress& ReadProgressView() = 0;
    // A read ended; a complete one comes with the USB adapter it was read
    // through and its copy in the archive (the instrument kept beside it).
    virtual void ReadEnded(const MemoryRead& read) = 0;

    // The program ends: at an exit request's tick, or after a confirmed close.
    virtual void EndProgram() = 0;
};

}  // namespace quellon
