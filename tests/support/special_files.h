// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace quellon::test {

// Files that are no regular files, made where a test wants them.

// A path a test case made, or nullopt when this system did not let it make the
// file (the case is then skipped).
using MadePath = std::optional<QString>;

inline MadePath PathIf(bool made, const QString& path) {
    return made ? MadePath(path) : std::nullopt;
}

// A regular file of `size` bytes.
inline MadePath FileOfSize(const QString& path, qsizetype size) {
    QFile f(path);
    return PathIf(f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, '\xDA')) == size, path);
}

inline bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// A character device like /dev/full (1, 7) or /dev/null (1, 3). Needs root;
// false when the system does not allow it.
inline bool MakeCharDevice(const QString& path, unsigned minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

inline bool MakeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// What a folder holds, hidden names and subfolders included: each name with its
// type, its device number and, for regular files and links, what it holds or
// names. Two equal snapshots mean that nothing in the folder was created,
// removed, replaced or changed.
inline void AddFolderSnapshot(const QString& folder, const QString& prefix,
                              std::map<QString, QByteArray>& entries) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            continue;
        }
        QByteArray state = QByteArray::number(st.st_mode & S_IFMT) + ' ' +
                           QByteArray::number(static_cast<qulonglong>(st.st_rdev)) + ' ';
        if (S_ISLNK(st.st_mode)) {
            state += QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            state += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        } else if (S_ISDIR(st.st_mode)) {
            AddFolderSnapshot(path, prefix + name + '/', entries);
        }
        entries.emplace(prefix + name, state);
    }
}

inline std::map<QString, QByteArray> FolderSnapshot(const QString& folder) {
    std::map<QString, QByteArray> entries;
    AddFolderSnapshot(folder, {}, entries);
    return entries;
}

}  // namespace quellon::test
