// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon::cli {

// Qt's graphical platforms want XDG_RUNTIME_DIR: a folder of the user's own
// with mode 0700. Under cron, sudo or su it is unset or another user's, and Qt
// warns on stderr where a script expects nothing. While this object lives,
// such a variable names a private folder of this process instead (removed at
// the end); a usable one stays as it is.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir();
    ~PrivateRuntimeDir();
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

private:
    QString created_;  // empty when the given folder was used
};

}  // namespace quellon::cli
