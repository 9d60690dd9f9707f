// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "files/file_reason.h"
#include "files/make_folders.h"
#include "settings/settings_location.h"

namespace quellon {

namespace {

// "QVAC" and the layout of this version; any other start is another file.
constexpr quint32 kMagic = 0x51564143;
constexpr quint32 kFormatVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Far more than the cache of any archive holds: a larger file is not one.
constexpr qint64 kLargestCache = qint64{512} << 20;

// The cache's file: named after the folder's bytes, so that each archive
// (the tests' temporary ones too) has its own.
QString CachePath(const QString& archiveFolder, const QString& kind) {
    const std::optional<QString> home = UserCacheHome();
    if (!home) {
        return {};
    }
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(archiveFolder));
    const QByteArray key =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return *home + QStringLiteral("/quellon-view/reads-") + QString::fromLatin1(key) + u'.' + kind;
}

}  // namespace

std::optional<FileStamp> StampOfFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{st.st_size,
                     qint64{st.st_mtim.tv_sec} * 1'000'000'000 + qint64{st.st_mtim.tv_nsec}};
}

ArchiveCache ArchiveCache::Load(const QString& archiveFolder, const QString& kind) {
    ArchiveCache cache;
    cache.path_ = CachePath(archiveFolder, kind);
    cache.archiveFolder_ = QDir::cleanPath(archiveFolder);
    QFile file(cache.path_);
    if (cache.path_.isEmpty() || !QFileInfo(cache.path_).isFile() || file.size() > kLargestCache ||
        !file.open(QIODevice::ReadOnly)) {
        return cache;
    }
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    QString folder;
    QString storedKind;
    quint32 count = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kFormatVersion) {
        return cache;
    }
    in >> folder >> storedKind >> count;
    if (folder != cache.archiveFolder_ || storedKind != kind) {
        return cache;
    }
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        Entry entry;
        in >> name >> entry.Stamp.Size >> entry.Stamp.ModifiedNs >> entry.Value;
        cache.entries_.insert(name, entry);
    }
    // A cache cut short or with more behind its entries is damaged: none of it counts.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        cache.entries_.clear();
    }
    return cache;
}

std::optional<QByteArray> ArchiveCache::Find(const QString& fileName,
                                             const FileStamp& stamp) const {
    const auto found = entries_.constFind(fileName);
    if (found == entries_.cend() || !(found->Stamp == stamp)) {
        return std::nullopt;
    }
    return found->Value;
}

void ArchiveCache::Keep(const QString& fileName, const FileStamp& stamp, QByteArray value) {
    entries_.insert(fileName, {stamp, std::move(value)});
    changed_ = true;
}

void ArchiveCache::KeepOnly(const QStringList& fileNames) {
    QHash<QString, Entry> kept;
    for (const QString& name : fileNames) {
        if (const auto found = entries_.constFind(name); found != entries_.cend()) {
            kept.insert(name, *found);
        }
    }
    // What is kept is part of what was there: the same number is the same files.
    changed_ = changed_ || kept.size() != entries_.size();
    entries_ = std::move(kept);
}

FileWriteResult ArchiveCache::Save() {
    if (!changed_ || path_.isEmpty()) {
        return {true, {}};
    }
    if (!MakeFolders(QFileInfo(path_).path())) {
        return {false, ReasonOfError(errno)};
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormatVersion << archiveFolder_ << QFileInfo(path_).suffix()
        << static_cast<quint32>(entries_.size());
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry) {
        out << entry.key() << entry->Stamp.Size << entry->Stamp.ModifiedNs << entry->Value;
    }
    const FileWriteResult written =
        WriteFileAtomically(path_, std::string_view(bytes.constData(), bytes.size()));
    changed_ = changed_ && !written.Ok;
    return written;
}

}  // namespace quellon
