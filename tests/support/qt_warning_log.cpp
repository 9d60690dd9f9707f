// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt_warning_log.h"

#include <atomic>

namespace quellon::test {

namespace {

// The log that is installed; the handler is a plain function Qt calls.
std::atomic<QtWarningLog*> installed{nullptr};

}  // namespace

QtWarningLog::QtWarningLog() {
    QtWarningLog* none = nullptr;
    if (!installed.compare_exchange_strong(none, this)) {
        qFatal("QtWarningLog: only one at a time");
    }
    previous_ = qInstallMessageHandler(&QtWarningLog::Handle);
}

QtWarningLog::~QtWarningLog() {
    qInstallMessageHandler(previous_);
    installed = nullptr;
    const std::lock_guard lock(mutex_);  // a message on its way is through
}

QStringList QtWarningLog::Warnings() const {
    const std::lock_guard lock(mutex_);
    return warnings_;
}

void QtWarningLog::Handle(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    QtWarningLog* log = installed.load();
    if (log == nullptr) {
        return;
    }
    const std::lock_guard lock(log->mutex_);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        log->warnings_ << message;
    }
    if (log->previous_ != nullptr) {
        log->previous_(type, context, message);
    }
}

}  // namespace quellon::test
