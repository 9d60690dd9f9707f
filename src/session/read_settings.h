// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Whether reads may take what the archive's newest matching read holds and read
// only the rest: on unless settingsFile has incremental_read=0 in section
// SYSTEM. The key is optional and read quietly.
bool IncrementalReadsOn(const QString& settingsFile);

}  // namespace quellon
