// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/read_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "files/atomic_file.h"
#include "files/data_file.h"
#include "files/output_target.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon {

namespace {

constexpr const char* kMomentFormat = "yyyy-MM-ddTHH-mm-ss";
// Far more reads in one second than any instrument gives.
constexpr int kMaxReadsPerSecond = 1000;

// Makes the folder and the missing ones above it; errno holds the reason on false.
bool MakeFolders(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (end < 0) {
            break;
        }
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool SameBytes(const QString& file, const DeviceImageArray& image) {
    const DataFileLoad load = LoadDataFile(file);
    return load.Bytes && std::equal(load.Bytes->begin(), load.Bytes->end(), image.begin());
}

}  // namespace

QString ReadArchiveFolder() {
    return UserDataHome() + QStringLiteral("/quellon-view/reads");
}

std::optional<QString> ReadArchiveFolder(const QString& settingsFile) {
    if (ReadIniStringQuietly(settingsFile, "SYSTEM", "archive") == "0") {
        return std::nullopt;
    }
    return ReadArchiveFolder();
}

QString ArchiveFileName(const QDateTime& moment, int n) {
    const QString stem = moment.toString(QString::fromLatin1(kMomentFormat));
    return n <= 1 ? stem + QStringLiteral(".dat") : QStringLiteral("%1-%2.dat").arg(stem).arg(n);
}

namespace {

const QRegularExpression& ArchiveNamePattern() {
    static const QRegularExpression kArchiveName(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)(?:-([1-9]\d{0,8}))?\.dat$)"));
    return kArchiveName;
}

}  // namespace

std::optional<QDateTime> ArchivedReadMoment(const QString& fileName) {
    const QRegularExpressionMatch match = ArchiveNamePattern().match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDateTime moment =
        QDateTime::fromString(match.captured(1), QString::fromLatin1(kMomentFormat));
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

std::vector<ArchivedRead> ListArchivedReads(const QString& folder) {
    struct Entry {
        ArchivedRead Read;
        QString Stem;
        int N;
    };
    std::vector<Entry> entries;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files, QDir::NoSort)) {
        const QRegularExpressionMatch match = ArchiveNamePattern().match(file);
        if (!match.hasMatch()) {
            continue;
        }
        const QString stem = match.captured(1);
        const QDateTime moment = QDateTime::fromString(stem, QString::fromLatin1(kMomentFormat));
        if (!moment.isValid()) {
            continue;
        }
        const int n = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
        entries.push_back({{dir.filePath(file), moment}, stem, n});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.Stem, a.N) > std::tie(b.Stem, b.N);
    });
    std::vector<ArchivedRead> reads;
    reads.reserve(entries.size());
    for (Entry& entry : entries) {
        reads.push_back(std::move(entry.Read));
    }
    return reads;
}

ArchiveResult ArchiveRead(const QString& folder, const DeviceImageArray& image,
                          const QDateTime& moment) {
    if (!MakeFolders(folder)) {
        return {ArchiveStatus::Failed, folder, ReasonOfError(errno)};
    }
    const std::vector<ArchivedRead> archived = ListArchivedReads(folder);
    if (!archived.empty() && SameBytes(archived.front().Path, image)) {
        return {ArchiveStatus::AlreadyStored, archived.front().Path, {}};
    }
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), kDeviceDataBytes);
    const QDir dir(folder);
    for (int n = 1; n <= kMaxReadsPerSecond; ++n) {
        const QString path = dir.filePath(ArchiveFileName(moment, n));
        const FileWriteResult written = CreateFileAtomically(path, bytes);
        if (written.Ok) {
            return {ArchiveStatus::Stored, path, {}};
        }
        if (written.Reason.Error != EEXIST) {
            return {ArchiveStatus::Failed, folder, written.Reason};
        }
    }
    return {ArchiveStatus::Failed, folder, ReasonOfError(EEXIST)};
}

}  // namespace quellon
