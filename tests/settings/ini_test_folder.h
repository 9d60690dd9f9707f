// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QTemporaryDir>

namespace quellon::test {

// A temporary folder for profile files, with byte-exact file access.
class IniTestFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Folder() const { return dir_.path(); }

    // Writes the bytes as they are; returns the file's path.
    QString Write(const QString& name, std::string_view bytes) const;

    // The file's bytes, or "<missing>" when it cannot be read.
    static std::string Read(const QString& path);

    // Names of the entries in the folder.
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
};

}  // namespace quellon::test
