// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Makes the folder and the missing ones above it, taking its name byte for
// byte; false with errno holding the reason when it cannot, or when something
// other than a folder stands there (ENOTDIR).
bool MakeFolders(const QString& folder);

}  // namespace quellon
