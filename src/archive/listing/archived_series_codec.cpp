// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/listing/archived_series_codec.h"

#include <QDataStream>
#include <QIODevice>

namespace quellon {

namespace {

// Writes a list of series as a count followed by the fields of each, and reads it back in exactly
// that order. The stream has no field names or marks, so any change to order or width must be made
// on both sides. The version is fixed so that both sides use the same stream format whichever Qt
// runs them.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// More series than a memory of 65536 bytes can hold: the bytes are no list.
constexpr quint32 kMostSeries = 65536 / 38 + 1;

void Write(QDataStream& out, const std::optional<RecordTimeStamp>& t) {
    // A flag comes first and the six numbers follow only when it is true, so a missing moment
    // takes just the flag.
    out << t.has_value();
    if (t) {
        out << qint32{t->Year} << qint32{t->Month} << qint32{t->Day} << qint32{t->Hour}
            << qint32{t->Minute} << qint32{t->Second};
    }
}

void Read(QDataStream& in, std::optional<RecordTimeStamp>& t) {
    bool present = false;
    in >> present;
    if (!present) {
        t.reset();
        return;
    }
    qint32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    in >> year >> month >> day >> hour >> minute >> second;
    // The stream holds year to second, but the struct starts with the minute, so the values are
    // put in their places here.
    t = RecordTimeStamp{minute, second, month, hour, day, year};
}

}  // namespace

QByteArray EncodeArchivedSeries(const std::vector<ArchivedSeries>& series) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << static_cast<quint32>(series.size());
    for (const ArchivedSeries& s : series) {
        out << qint64{s.Number}
            << QByteArray(s.MeasuringPoint.data(), static_cast<qsizetype>(s.MeasuringPoint.size()))
            << static_cast<quint64>(s.RecordCount);
        Write(out, s.First);
        Write(out, s.Last);
    }
    return bytes;
}

std::optional<std::vector<ArchivedSeries>> DecodeArchivedSeries(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 count = 0;
    in >> count;
    // Checked before the vector is made, so that damaged bytes cannot ask for a huge allocation.
    // The limit is 65536 / 38 + 1 = 1725.
    if (count > kMostSeries) {
        return std::nullopt;
    }
    std::vector<ArchivedSeries> series(count);
    for (ArchivedSeries& s : series) {
        qint64 number = 0;
        QByteArray point;
        quint64 records = 0;
        in >> number >> point >> records;
        Read(in, s.First);
        Read(in, s.Last);
        s.Number = number;
        s.MeasuringPoint = point.toStdString();
        s.RecordCount = static_cast<std::size_t>(records);
    }
    // One check after the loop is enough, because a stream that ran out keeps its error status.
    // Empty input fails here, its count being missing, and bytes left over after the last series
    // are refused as well.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    return series;
}

}  // namespace quellon
