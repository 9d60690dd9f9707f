// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Opens a local file with the desktop's viewer for its type; false when there
// is none. The real opener for ShowVersionHistory.
bool OpenInDesktopViewer(const QString& path);

}  // namespace quellon
