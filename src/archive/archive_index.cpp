// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_index.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringList>

namespace quellon {

namespace {

// Remembers for each archived file the SHA-256 of its data and its first bytes, so that an
// unchanged file need not be read again. FactsOf asks the cache first and loads the file only on a
// miss; Index enters facts from bytes the caller already holds. New facts stay in memory until
// Save writes them.
constexpr qsizetype kFingerprintBytes = 32;

QByteArrayView DataBytes(const std::uint8_t* data) {
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(kDeviceDataBytes)};
}

QByteArray Fingerprint(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The facts as the cache keeps them: the fingerprint, then the head.
QByteArray Encoded(QByteArrayView bytes) {
    return Fingerprint(bytes) + bytes.first(kIndexedHeadBytes).toByteArray();
}

std::optional<ArchivedFileFacts> Decoded(const QByteArray& value) {
    // A value of any other length is treated as unknown, which also keeps the two cuts below in
    // range.
    if (value.size() != kFingerprintBytes + kIndexedHeadBytes) {
        return std::nullopt;
    }
    return ArchivedFileFacts{value.first(kFingerprintBytes), value.sliced(kFingerprintBytes)};
}

// The bare name is enough as key, since a cache belongs to one folder.
QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

// Hashes the same range of bytes as for an archived file, so the two fingerprints can be compared.
QByteArray ImageFingerprint(const DeviceImageArray& image) {
    return Fingerprint(DataBytes(image.data()));
}

ArchiveIndex::ArchiveIndex(const QString& archiveFolder)
    : cache_(ArchiveCache::Load(archiveFolder, QStringLiteral("index"))) {}

std::optional<ArchivedFileFacts> ArchiveIndex::FactsOf(const QString& path) {
    if (std::optional<ArchivedFileFacts> known = IndexedFactsOf(path)) {
        return known;
    }
    const std::optional<FileStamp> before = StampOfFile(path);
    const DataFileLoad load = LoadDataFile(path);
    if (!before || !load.Bytes) {
        return std::nullopt;
    }
    const QByteArray value = Encoded(DataBytes(load.Bytes->data()));
    // A file that changed while it was read is read again next time.
    if (StampOfFile(path) == before) {
        cache_.Keep(NameOf(path), *before, value);
    }
    return Decoded(value);
}

// Never loads the file: a missing, changed or not yet indexed one gives nullopt.
std::optional<ArchivedFileFacts> ArchiveIndex::IndexedFactsOf(const QString& path) const {
    const std::optional<FileStamp> stamp = StampOfFile(path);
    if (!stamp) {
        return std::nullopt;
    }
    const std::optional<QByteArray> value = cache_.Find(NameOf(path), *stamp);
    return value ? Decoded(*value) : std::nullopt;
}

// The stamp is taken on trust, so it must belong to exactly these bytes.
void ArchiveIndex::Index(const QString& path, const FileStamp& stamp, const DataFileBytes& bytes) {
    cache_.Keep(NameOf(path), stamp, Encoded(DataBytes(bytes.data())));
}

void ArchiveIndex::Index(const QString& path, const FileStamp& stamp,
                         const DeviceImageArray& image) {
    cache_.Keep(NameOf(path), stamp, Encoded(DataBytes(image.data())));
}

void ArchiveIndex::Save(const QStringList& archived) {
    QStringList names;
    names.reserve(archived.size());
    for (const QString& path : archived) {
        names << NameOf(path);
    }
    // Pruning comes before saving, so that names no longer archived are dropped from the written
    // cache too.
    cache_.KeepOnly(names);
    cache_.Save();
}

}  // namespace quellon
