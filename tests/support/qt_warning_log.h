// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include <QStringList>
#include <QtMessageHandler>

namespace quellon::test {

// Records every warning Qt gives (and anything worse), from any thread, for as
// long as it lives; the messages still reach the handler that was there before.
// One at a time.
class QtWarningLog {
public:
    QtWarningLog();
    ~QtWarningLog();
    QtWarningLog(const QtWarningLog&) = delete;
    QtWarningLog& operator=(const QtWarningLog&) = delete;

    QStringList Warnings() const;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable std::mutex mutex_;
    QStringList warnings_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace quellon::test
