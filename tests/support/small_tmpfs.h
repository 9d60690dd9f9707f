// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quellon::test {

// A tiny file system mounted on an empty folder for as long as it lives, to fill
// a disk for real. Needs root and a system that allows mounting; IsMounted()
// tells whether it worked.
class SmallTmpfs {
public:
    SmallTmpfs(const QString& folder, const char* size) : folder_(QFile::encodeName(folder)) {
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs",
                                               MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(folder_.constData(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool IsMounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

}  // namespace quellon::test
