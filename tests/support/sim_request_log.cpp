// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sim_request_log.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include "protocol/instrument_channel.h"

namespace quellon::test {

// Reads the log from its start on each call and counts the lines that split at spaces into exactly
// two fields, the second a number of at least kFirstDataRegister.
int DataRequestsIn(const QString& requestLog) {
    QFile log(requestLog);
    if (!log.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int count = 0;
    while (!log.atEnd()) {
        const QList<QByteArray> fields = log.readLine().trimmed().split(' ');
        if (fields.size() == 2 && fields[1].toInt() >= kFirstDataRegister) {
            ++count;
        }
    }
    return count;
}

}  // namespace quellon::test
