// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/read_sidecar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace quellon {

namespace {

// Keeps what is known about a read in a JSON file beside its data file, with one member for the
// job and one for the instrument. Both writers go through WriteMember, which reads the present
// object, replaces its own member and writes the whole file again, so that saving one does not
// lose the other. The readers give empty texts for whatever is missing.
constexpr qint64 kLargestDetailsFile = 1 << 20;

// The file's object, or an empty one when it is missing, too large or no JSON
// object.
QJsonObject ReadObject(const QString& path) {
    QFile file(path);
    // The isFile test comes before the open, so that folders and special files such as pipes are
    // not opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Asks for one byte more than allowed, to tell a file of exactly 1048576 bytes, which is
    // accepted, from a longer one without reading all of it.
    const QByteArray bytes = file.read(kLargestDetailsFile + 1);
    if (bytes.size() > kLargestDetailsFile) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Sets one member of the file's object, keeping the others.
FileWriteResult WriteMember(const QString& dataFile, const QString& name,
                            const QJsonObject& value) {
    const QString path = JobDetailsPath(dataFile);
    // A missing file gives an empty object, so the first write creates the file with this member
    // alone.
    QJsonObject all = ReadObject(path);
    all[name] = value;
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    return WriteFileAtomically(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace

QString JobDetailsPath(const QString& dataFile) {
    const QFileInfo info(dataFile);
    // Only the last suffix is replaced: "2026-12-15T10-42-07Z-2.dat" gives
    // "2026-12-15T10-42-07Z-2.json" in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

JobDetails ReadJobDetails(const QString& dataFile) {
    const QJsonObject job = ReadObject(JobDetailsPath(dataFile))[QStringLiteral("job")].toObject();
    // Filled by position, so the order must stay that of the fields in JobDetails. A key that is
    // absent or holds no string gives an empty text.
    return {job[QStringLiteral("customer")].toString(), job[QStringLiteral("site")].toString(),
            job[QStringLiteral("technician")].toString(),
            job[QStringLiteral("remarks")].toString()};
}

FileWriteResult WriteJobDetails(const QString& dataFile, const JobDetails& job) {
    // The "job" member is replaced as a whole: keys inside it other than these four are dropped,
    // while "instrument" is kept.
    return WriteMember(dataFile, QStringLiteral("job"),
                       {{QStringLiteral("customer"), job.Customer},
                        {QStringLiteral("site"), job.Site},
                        {QStringLiteral("technician"), job.Technician},
                        {QStringLiteral("remarks"), job.Remarks}});
}

InstrumentDetails ReadInstrumentDetails(const QString& dataFile) {
    const QJsonObject instrument =
        ReadObject(JobDetailsPath(dataFile))[QStringLiteral("instrument")].toObject();
    return {instrument[QStringLiteral("adapter_serial")].toString(),
            instrument[QStringLiteral("adapter_description")].toString()};
}

FileWriteResult WriteInstrumentDetails(const QString& dataFile,
                                       const InstrumentDetails& instrument) {
    // Uses the same file as the job details, under its own member; the key names must match those
    // ReadInstrumentDetails looks up.
    return WriteMember(dataFile, QStringLiteral("instrument"),
                       {{QStringLiteral("adapter_serial"), instrument.AdapterSerial},
                        {QStringLiteral("adapter_description"), instrument.AdapterDescription}});
}

}  // namespace quellon
