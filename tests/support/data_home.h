// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

namespace quellon::test {

// Points the user's data folder, where the archive of reads lives, at a
// folder of the test for as long as it lives; programs started meanwhile
// inherit it.
class DataHome {
public:
    explicit DataHome(const QString& path) : old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", path.toLocal8Bit());
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", old_); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    // The files in the archive below a data folder.
    static QStringList Archived(const QString& home) {
        return QDir(home + QStringLiteral("/quellon-view/reads")).entryList(QDir::Files);
    }

private:
    QByteArray old_;
};

// Points the user's cache folder, where the archive's listing is kept, at
// another value (a folder, a file, bytes that name nothing) for as long as it
// lives; programs started meanwhile inherit it.
class CacheHome {
public:
    explicit CacheHome(const QByteArray& path) : old_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", path);
    }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", old_); }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;

private:
    QByteArray old_;
};

}  // namespace quellon::test
