// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.h"

#include <cstdio>

#include <QDate>
#include <QJsonDocument>
#include <QTime>

#include "quantities/record_moment.h"

namespace quellon::cli {

void WriteJson(const QJsonObject& root) {
    const QByteArray utf8 = QJsonDocument(root).toJson(QJsonDocument::Indented);
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
}

QJsonValue IsoMoment(const std::optional<RecordTimeStamp>& t) {
    if (!t || !RecordMoment(*t)) {
        return QJsonValue::Null;
    }
    // Written from the fields: a local QDateTime would move a moment that falls
    // into a daylight-saving gap.
    return QDate(t->Year, t->Month, t->Day).toString(Qt::ISODate) + QLatin1Char('T') +
           QTime(t->Hour, t->Minute, t->Second).toString(Qt::ISODate);
}

}  // namespace quellon::cli
