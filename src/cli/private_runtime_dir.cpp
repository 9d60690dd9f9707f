// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/private_runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QByteArray>
#include <QDir>

namespace quellon::cli {

namespace {

// What Qt accepts without a word: a folder owned by us that only we may use.
bool Usable(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

}  // namespace

PrivateRuntimeDir::PrivateRuntimeDir() {
    if (Usable(qgetenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    QByteArray path = QDir::tempPath().toLocal8Bit() + "/quellon-runtime-XXXXXX";
    if (::mkdtemp(path.data()) != nullptr) {  // mode 0700
        created_ = QString::fromLocal8Bit(path);
        qputenv("XDG_RUNTIME_DIR", path);
    }
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
    if (!created_.isEmpty()) {
        QDir(created_).removeRecursively();
    }
}

}  // namespace quellon::cli
