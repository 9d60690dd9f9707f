// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "archive/archive_cache.h"
#include "device/device_image.h"
#include "files/data_file.h"

namespace quellon {

// The first bytes of an archived read the index keeps: a memory's first block
// header and first record, for the usual number of values, to pass over reads
// that start otherwise without loading them.
inline constexpr qsizetype kIndexedHeadBytes = 128;

// What the index knows of an archived data file without reading it again.
struct ArchivedFileFacts {
    QByteArray Fingerprint;  // SHA-256 of its 65536 bytes
    QByteArray Head;         // its first kIndexedHeadBytes bytes
};

// The fingerprint of an image's bytes 0..65535, as its data file has it.
QByteArray ImageFingerprint(const DeviceImageArray& image);

// The index of an archive of reads: the facts of each archived data file, kept
// in the cache (kind "index") so that a read's archive step and its search for
// an earlier read need only look at the files' stamps. Belongs to the thread
// that made it.
class ArchiveIndex {
public:
    explicit ArchiveIndex(const QString& archiveFolder);

    // The facts of an archived file: from the index while the file keeps its
    // stamp, else from its bytes, which are then indexed. nullopt when it is no
    // data file or cannot be read.
    std::optional<ArchivedFileFacts> FactsOf(const QString& path);
    // The facts the index holds for the file while it keeps its stamp, without
    // reading it.
    std::optional<ArchivedFileFacts> IndexedFactsOf(const QString& path) const;
    // Indexes the bytes of a data file the caller holds, read while the file had
    // the stamp.
    void Index(const QString& path, const FileStamp& stamp, const DataFileBytes& bytes);
    void Index(const QString& path, const FileStamp& stamp, const DeviceImageArray& image);

    // Forgets the files that are no longer among the archived ones (paths)
    // and writes the index when it changed (a failure only costs time later).
    void Save(const QStringList& archived);

private:
    ArchiveCache cache_;
};

}  // namespace quellon
