// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/read_settings.h"

#include "settings/ini_access.h"

namespace quellon {

// An empty path, unreadable file or missing key counts as on; only exactly "0" turns it off.
bool IncrementalReadsOn(const QString& settingsFile) {
    return settingsFile.isEmpty() ||
           ReadIniStringQuietly(settingsFile, "SYSTEM", "incremental_read") != "0";
}

}  // namespace quellon
