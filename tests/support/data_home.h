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

}  // namespace quellon::test
