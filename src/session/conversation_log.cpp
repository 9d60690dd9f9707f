// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/conversation_log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTime>

#include "files/atomic_file.h"
#include "settings/settings_location.h"

namespace quellon {

namespace {

constexpr std::string_view kCategoryPrefix = "quellon.";

// The running log, guarded by the lock: messages come from any thread.
std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}
ConversationLog* activeLog = nullptr;
QtMessageHandler earlierHandler = nullptr;
ConversationLog::Sink* activeSink = nullptr;

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string_view category = context.category != nullptr ? context.category : "";
    if (category.starts_with(kCategoryPrefix)) {
        const std::lock_guard<std::mutex> hold(LogLock());
        if (activeLog != nullptr) {
            (*activeSink)(activeLog->Line(category.substr(kCategoryPrefix.size()), message));
            return;
        }
    }
    if (earlierHandler != nullptr) {
        earlierHandler(type, context, message);
    }
}

}  // namespace

ConversationLog::ConversationLog(Sink sink) : sink_(std::move(sink)) {
    started_.start();
    const std::lock_guard<std::mutex> hold(LogLock());
    before_ = activeLog;
    if (before_ == nullptr) {
        earlierHandler = qInstallMessageHandler(&HandleMessage);
        QLoggingCategory::setFilterRules(QStringLiteral("quellon.*.debug=true"));
    }
    activeLog = this;
    activeSink = &sink_;
}

ConversationLog::~ConversationLog() {
    const std::lock_guard<std::mutex> hold(LogLock());
    activeLog = before_;
    activeSink = before_ != nullptr ? &before_->sink_ : nullptr;
    if (before_ == nullptr) {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(earlierHandler);
        earlierHandler = nullptr;
    }
}

std::string ConversationLog::Line(std::string_view category, const QString& message) const {
    const QByteArray time =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    // The milliseconds since the start with a point whatever the locale (printf's
    // %f would take the C library's decimal mark).
    char milliseconds[32];
    const std::to_chars_result written = std::to_chars(
        milliseconds, milliseconds + sizeof milliseconds,
        static_cast<double>(started_.nsecsElapsed()) / 1e6, std::chars_format::fixed, 3);
    char head[96];
    std::snprintf(head, sizeof head, "%s %10.*s %-8.*s ", time.constData(),
                  static_cast<int>(written.ptr - milliseconds), milliseconds,
                  static_cast<int>(category.size()), category.data());
    // Whatever bytes a message carries (a device's text), it stays one line.
    QByteArray text = message.toUtf8();
    text.replace('\n', ' ').replace('\r', ' ');
    return std::string(head) + text.toStdString() + '\n';
}

void BoundedLog::Add(std::string_view line) {
    if (head_.size() + line.size() <= headBytes_ && tail_.empty()) {
        head_.append(line);
        return;
    }
    tail_.emplace_back(line);
    tailSize_ += line.size();
    while (tailSize_ > tailBytes_ && !tail_.empty()) {
        tailSize_ -= tail_.front().size();
        tail_.pop_front();
        ++leftOut_;
    }
}

std::string BoundedLog::Text() const {
    std::string text = head_;
    if (leftOut_ > 0) {
        text += "[" + std::to_string(leftOut_) + " lines left out]\n";
    }
    for (const std::string& line : tail_) {
        text += line;
    }
    return text;
}

void ReadLogRecorder::Begin() {
    log_.reset();
    lines_ = BoundedLog();
    log_.emplace([this](std::string_view line) { lines_.Add(line); });
}

void ReadLogRecorder::End() {
    if (!log_) {
        return;
    }
    log_.reset();
    if (!path_.isEmpty()) {
        KeepLog(path_, lines_.Text());
    }
    lines_ = BoundedLog();
}

QString LastReadLogPath() {
    const std::optional<QString> home = UserStateHome();
    return home ? *home + QStringLiteral("/quellon-view/last-read.log") : QString();
}

FileReason KeepLog(const QString& path, std::string_view text) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return ReasonOfError(errno != 0 ? errno : EACCES);
    }
    return WriteFileAtomically(path, text).Reason;
}

}  // namespace quellon
