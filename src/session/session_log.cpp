// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_log.h"

namespace quellon {

Q_LOGGING_CATEGORY(SessionLog, "quellon.session", QtInfoMsg)

}  // namespace quellon
