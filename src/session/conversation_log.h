// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QString>

#include "files/file_reason.h"

namespace quellon {

// The log of the conversation with the instrument: while an object of this
// class lives, the debug messages of the "quellon.*" logging categories
// (adapter, protocol, session) are on and go, one line each with the time of
// day, the milliseconds since the log began and the layer, to its sink; every
// other message goes where it went before. QT_LOGGING_RULES still decides as
// usual (it can turn a layer off). One log at a time: a second one takes over
// until it ends.
//
// Threads: the sink is called on the thread that logs (the conversation
// thread above all), one call at a time; it is never called once the log's
// destructor has returned.
class ConversationLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit ConversationLog(Sink sink);
    ~ConversationLog();
    ConversationLog(const ConversationLog&) = delete;
    ConversationLog& operator=(const ConversationLog&) = delete;

    // The line for a message of category (without "quellon."), as the sink
    // gets it, ending in a newline.
    std::string Line(std::string_view category, const QString& message) const;

private:
    Sink sink_;
    QElapsedTimer started_;
    ConversationLog* before_ = nullptr;  // the log this one took over from
};

// A log held in memory that never grows beyond its bound: it keeps its first
// lines and its latest ones, and says how many it left out between them.
class BoundedLog {
public:
    static constexpr std::size_t kHeadBytes = std::size_t{1} << 20;
    static constexpr std::size_t kTailBytes = std::size_t{7} << 20;

    explicit BoundedLog(std::size_t headBytes = kHeadBytes, std::size_t tailBytes = kTailBytes)
        : headBytes_(headBytes), tailBytes_(tailBytes) {}

    void Add(std::string_view line);
    std::string Text() const;

private:
    std::size_t headBytes_;
    std::size_t tailBytes_;
    std::string head_;
    std::deque<std::string> tail_;
    std::size_t tailSize_ = 0;
    long long leftOut_ = 0;
};

// The log of one read at a time: held in memory (bounded) while the read runs
// and written, when it ends, to the file at path in place of the one before.
class ReadLogRecorder {
public:
    explicit ReadLogRecorder(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    // Starts a new log; the messages of every layer go into it from now on.
    void Begin();
    // Ends the log and writes its file; nothing when no log was begun. A log
    // that cannot be written leaves the one before (the read goes on as it is).
    void End();

private:
    QString path_;
    BoundedLog lines_;
    std::optional<ConversationLog> log_;
};

// $XDG_STATE_HOME/quellon-view/last-read.log: the window's log of its last read.
QString LastReadLogPath();

// Replaces the file at path (and makes its folder) with text, atomically.
FileReason KeepLog(const QString& path, std::string_view text);

}  // namespace quellon
