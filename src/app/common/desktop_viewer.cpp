// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/desktop_viewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace quellon {

bool OpenInDesktopViewer(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace quellon
