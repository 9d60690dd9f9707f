// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "files/atomic_file.h"

namespace quellon {

// A file's size and modification time: while both stay, what was learnt from
// its bytes still holds.
struct FileStamp {
    qint64 Size = 0;
    qint64 ModifiedNs = 0;  // nanoseconds since the epoch
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a regular file (links followed); nullopt for anything else or
// when it cannot be looked at.
std::optional<FileStamp> StampOfFile(const QString& path);

// What the program keeps about the files of an archive of reads so that it
// need not read them again: one value per file name, valid while the file
// keeps its stamp. Each kind of value (the archive's index, the listing's
// summaries) has a file of its own in <cache home>/quellon-view, named after
// the archive's folder. The cache is only a shortcut: a lost, damaged or
// foreign cache file reads as empty, and a cache that cannot be written is
// built again next time. An object belongs to the thread that made it; two
// programs writing the same cache leave the one written last.
class ArchiveCache {
public:
    // The cache of `kind` (a plain word) for the archive in folder as it was
    // kept; empty when there is none, it cannot be read or is damaged. Without
    // a cache home of an exact name it stays empty and is never written.
    static ArchiveCache Load(const QString& archiveFolder, const QString& kind);

    // The value kept for the file while it still has the stamp.
    std::optional<QByteArray> Find(const QString& fileName, const FileStamp& stamp) const;
    void Keep(const QString& fileName, const FileStamp& stamp, QByteArray value);
    // Forgets the files not among names (those no longer in the folder).
    void KeepOnly(const QStringList& fileNames);

    // Writes the cache atomically when it changed since it was loaded or
    // saved; Ok when there was nothing to write.
    FileWriteResult Save();

    // Where the cache lives; empty without a cache home.
    const QString& Path() const { return path_; }

private:
    struct Entry {
        FileStamp Stamp;
        QByteArray Value;
    };

    QString path_;
    QString archiveFolder_;
    QHash<QString, Entry> entries_;
    bool changed_ = false;
};

}  // namespace quellon
