// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_test_folder.h"

#include <QDir>
#include <QFile>

namespace quellon::test {

QString IniTestFolder::Write(const QString& name, std::string_view bytes) const {
    QString path = Path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

std::string IniTestFolder::Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return f.readAll().toStdString();
}

QStringList IniTestFolder::Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace quellon::test
