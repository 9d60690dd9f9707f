// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/read_archive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "files/archive_index.h"
#include "files/atomic_file.h"
#include "files/data_file.h"
#include "files/make_folders.h"
#include "files/output_target.h"
#include "settings/ini_access.h"
#include "settings/settings_location.h"

namespace quellon {

namespace {

constexpr const char* kMomentFormat = "yyyy-MM-ddTHH-mm-ss";
// Far more reads in one second than any instrument gives.
constexpr int kMaxReadsPerSecond = 1000;
// A temporary file of an archive write this old was left by a crash: no write
// takes that long.
constexpr qint64 kStaleScratchSeconds = qint64{24} * 60 * 60;

// Removes the temporary files an archive write left behind when the program
// was ended before it could remove them ("<name>.dat.<random>.tmp").
void RemoveStaleScratchFiles(const QString& folder, const QDateTime& now) {
    static const QRegularExpression kScratchName(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ?(?:-\d+)?\.dat\.[0-9a-z]+\.tmp$)"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!kScratchName.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < now.toSecsSinceEpoch() - kStaleScratchSeconds) {
            ::unlink(path.constData());
        }
    }
}

bool SameBytes(const QString& file, const DeviceImageArray& image) {
    const DataFileLoad load = LoadDataFile(file);
    return load.Bytes && std::equal(load.Bytes->begin(), load.Bytes->end(), image.begin());
}

// The archived read with the image's bytes, newest first, found by its
// fingerprint and then compared byte for byte; empty when there is none.
QString ReadWithBytes(const std::vector<ArchivedRead>& archived, const DeviceImageArray& image,
                      ArchiveIndex& index) {
    const QByteArray fingerprint = ImageFingerprint(image);
    for (const ArchivedRead& read : archived) {
        const std::optional<ArchivedFileFacts> facts = index.FactsOf(read.Path);
        if (facts && facts->Fingerprint == fingerprint && SameBytes(read.Path, image)) {
            return read.Path;
        }
    }
    return {};
}

}  // namespace

QString ReadArchiveFolder() {
    const std::optional<QString> home = UserDataHome();
    return home ? *home + QStringLiteral("/quellon-view/reads") : QString();
}

QString ShownArchiveFolder(const QString& folder) {
    return folder.isEmpty() ? QStringLiteral("$XDG_DATA_HOME/quellon-view/reads") : folder;
}

std::optional<QString> ReadArchiveFolder(const QString& settingsFile) {
    if (ReadIniStringQuietly(settingsFile, "SYSTEM", "archive") == "0") {
        return std::nullopt;
    }
    return ReadArchiveFolder();
}

FileReason ArchiveFolderProblem(const QString& folder) {
    if (folder.isEmpty()) {
        return ReasonOfError(EILSEQ);
    }
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return errno == ENOENT ? FileReason{} : ReasonOfError(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return ReasonOfError(ENOTDIR);
    }
    DIR* dir = ::opendir(path.constData());
    if (dir == nullptr) {
        return ReasonOfError(errno);
    }
    ::closedir(dir);
    return {};
}

QString ArchiveFileName(const QDateTime& moment, int n) {
    const QString stem =
        moment.toUTC().toString(QString::fromLatin1(kMomentFormat)) + QLatin1Char('Z');
    return n <= 1 ? stem + QStringLiteral(".dat") : QStringLiteral("%1-%2.dat").arg(stem).arg(n);
}

namespace {

struct ArchiveName {
    QDateTime Moment;
    int N;  // 1 for the first read of its second, then 2, 3, ...
};

std::optional<ArchiveName> ParseArchiveName(const QString& fileName) {
    static const QRegularExpression kArchiveName(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)(Z?)(?:-([1-9]\d{0,8}))?\.dat$)"));
    const QRegularExpressionMatch match = kArchiveName.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Names with "Z" hold the moment in UTC; older ones the local time.
    QDateTime moment =
        QDateTime::fromString(match.captured(1), QString::fromLatin1(kMomentFormat));
    if (!match.captured(2).isEmpty()) {
        moment = QDateTime(moment.date(), moment.time(), Qt::UTC).toLocalTime();
    }
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return ArchiveName{moment, match.hasCaptured(3) ? match.captured(3).toInt() : 1};
}

}  // namespace

std::optional<QDateTime> ArchivedReadMoment(const QString& fileName) {
    const std::optional<ArchiveName> name = ParseArchiveName(fileName);
    return name ? std::optional<QDateTime>(name->Moment) : std::nullopt;
}

std::vector<ArchivedRead> ListArchivedReads(const QString& folder) {
    struct Entry {
        ArchivedRead Read;
        qint64 Instant;  // ms since the epoch
        int N;
    };
    std::vector<Entry> entries;
    if (folder.isEmpty()) {
        return {};
    }
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files, QDir::NoSort)) {
        const std::optional<ArchiveName> name = ParseArchiveName(file);
        if (name) {
            entries.push_back(
                {{dir.filePath(file), name->Moment}, name->Moment.toMSecsSinceEpoch(), name->N});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.Instant, a.N) > std::tie(b.Instant, b.N);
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
    if (folder.isEmpty()) {
        return {ArchiveStatus::Failed, ShownArchiveFolder(folder), ReasonOfError(EILSEQ)};
    }
    if (!MakeFolders(folder)) {
        return {ArchiveStatus::Failed, folder, ReasonOfError(errno)};
    }
    RemoveStaleScratchFiles(folder, QDateTime::currentDateTimeUtc());
    std::vector<ArchivedRead> archived = ListArchivedReads(folder);
    ArchiveIndex index(folder);
    if (const QString same = ReadWithBytes(archived, image, index); !same.isEmpty()) {
        index.Save(archived);
        return {ArchiveStatus::AlreadyStored, same, {}};
    }
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), kDeviceDataBytes);
    const QDir dir(folder);
    for (int n = 1; n <= kMaxReadsPerSecond; ++n) {
        const QString path = dir.filePath(ArchiveFileName(moment, n));
        const FileWriteResult written = CreateFileAtomically(path, bytes);
        if (written.Ok) {
            if (const std::optional<FileStamp> stamp = StampOfFile(path)) {
                index.Index(path, *stamp, image);
            }
            archived.push_back({path, moment});
            index.Save(archived);
            return {ArchiveStatus::Stored, path, {}};
        }
        if (written.Reason.Error != EEXIST) {
            index.Save(archived);
            return {ArchiveStatus::Failed, folder, written.Reason};
        }
    }
    index.Save(archived);
    return {ArchiveStatus::Failed, folder, ReasonOfError(EEXIST)};
}

}  // namespace quellon
