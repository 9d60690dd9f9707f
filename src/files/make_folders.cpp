// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/make_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include <QDir>
#include <QFile>

namespace quellon {

bool MakeFolders(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (end < 0) {
            break;
        }
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace quellon
