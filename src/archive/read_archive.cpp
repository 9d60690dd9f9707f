// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/read_archive.h"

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

#include "archive/archive_index.h"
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

// A name in a folder, with its type as the folder tells it (DT_REG, DT_LNK,
// ..., DT_UNKNOWN where the file system does not say).
struct FolderEntry {
    QString Name;
    unsigned char Type = DT_UNKNOWN;
};

// What the folder holds besides "." and ".."; empty when it cannot be read.
// Read straight from the system: a folder of thousands of reads is looked at
// by every read.
std::vector<FolderEntry> ReadFolder(const QString& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return entries;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            entries.push_back({QFile::decodeName(entry->d_name), entry->d_type});
        }
    }
    ::closedir(dir);
    return entries;
}

// Whether the entry is a regular file or a link to one.
bool IsRegularFile(const QString& path, unsigned char type) {
    if (type == DT_REG) {
        return true;
    }
    struct stat st {};
    return (type == DT_LNK || type == DT_UNKNOWN) &&
           ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Removes the temporary files an archive write left behind when the program
// was ended before it could remove them ("<name>.dat.<random>.tmp").
void RemoveStaleScratchFiles(const QString& folder, const std::vector<FolderEntry>& entries,
                             const QDateTime& now) {
    static const QRegularExpression kScratchName(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ?(?:-\d+)?\.dat\.[0-9a-z]+\.tmp$)"));
    const QDir dir(folder);
    for (const FolderEntry& entry : entries) {
        if (!entry.Name.endsWith(QLatin1String(".tmp")) ||
            !kScratchName.match(entry.Name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(dir.filePath(entry.Name));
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

// The archived file with the image's bytes, newest first, found by its
// fingerprint and then compared byte for byte; empty when there is none.
QString FileWithBytes(const QStringList& archived, const DeviceImageArray& image,
                      ArchiveIndex& index) {
    const QByteArray fingerprint = ImageFingerprint(image);
    for (const QString& path : archived) {
        const std::optional<ArchivedFileFacts> facts = index.FactsOf(path);
        if (facts && facts->Fingerprint == fingerprint && SameBytes(path, image)) {
            return path;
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
    QDate Date;
    QTime Time;
    bool Utc = true;  // "Z" in the name; older names hold local time
    int N = 1;        // 1 for the first read of its second, then 2, 3, ...

    QDateTime LocalMoment() const {
        return Utc ? QDateTime(Date, Time, Qt::UTC).toLocalTime() : QDateTime(Date, Time);
    }
    // Without a conversion to local time for new names: that costs more than
    // everything else a listing does with a name.
    qint64 Instant() const {
        return QDateTime(Date, Time, Utc ? Qt::UTC : Qt::LocalTime).toMSecsSinceEpoch();
    }
};

std::optional<ArchiveName> ParseArchiveName(const QString& fileName) {
    static const QRegularExpression kArchiveName(QStringLiteral(
        R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d)-(\d\d)-(\d\d)(Z?)(?:-([1-9]\d{0,8}))?\.dat$)"));
    if (!fileName.endsWith(QLatin1String(".dat"))) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = kArchiveName.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Taken apart by hand, which is far quicker than parsing by a format.
    const auto number = [&match](int n) { return match.capturedView(n).toInt(); };
    ArchiveName name{QDate(number(1), number(2), number(3)), QTime(number(4), number(5), number(6)),
                     !match.capturedView(7).isEmpty(), match.hasCaptured(8) ? number(8) : 1};
    if (!name.Date.isValid() || !name.Time.isValid() ||
        (!name.Utc && !name.LocalMoment().isValid())) {
        return std::nullopt;
    }
    return name;
}

struct ArchivedFile {
    QString Path;
    ArchiveName Name;
    qint64 Instant;  // ms since the epoch
};

// The archive's data files among the folder's entries, newest first (by the
// instant in the name, then its number).
std::vector<ArchivedFile> ArchivedFiles(const QString& folder,
                                        const std::vector<FolderEntry>& entries) {
    std::vector<ArchivedFile> files;
    const QDir dir(folder);
    for (const FolderEntry& entry : entries) {
        if (const std::optional<ArchiveName> name = ParseArchiveName(entry.Name)) {
            const QString path = dir.filePath(entry.Name);
            if (IsRegularFile(path, entry.Type)) {
                files.push_back({path, *name, name->Instant()});
            }
        }
    }
    std::sort(files.begin(), files.end(), [](const ArchivedFile& a, const ArchivedFile& b) {
        return std::tie(a.Instant, a.Name.N) > std::tie(b.Instant, b.Name.N);
    });
    return files;
}

QStringList PathsOf(const std::vector<ArchivedFile>& files) {
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const ArchivedFile& file : files) {
        paths << file.Path;
    }
    return paths;
}

}  // namespace

std::optional<QDateTime> ArchivedReadMoment(const QString& fileName) {
    const std::optional<ArchiveName> name = ParseArchiveName(fileName);
    return name ? std::optional<QDateTime>(name->LocalMoment()) : std::nullopt;
}

QStringList ListArchivedFiles(const QString& folder) {
    return folder.isEmpty() ? QStringList() : PathsOf(ArchivedFiles(folder, ReadFolder(folder)));
}

std::vector<ArchivedRead> ListArchivedReads(const QString& folder) {
    if (folder.isEmpty()) {
        return {};
    }
    std::vector<ArchivedRead> reads;
    for (ArchivedFile& file : ArchivedFiles(folder, ReadFolder(folder))) {
        reads.push_back({std::move(file.Path), file.Name.LocalMoment()});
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
    const std::vector<FolderEntry> entries = ReadFolder(folder);
    RemoveStaleScratchFiles(folder, entries, QDateTime::currentDateTimeUtc());
    QStringList archived = PathsOf(ArchivedFiles(folder, entries));
    ArchiveIndex index(folder);
    if (const QString same = FileWithBytes(archived, image, index); !same.isEmpty()) {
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
            archived << path;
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
