// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace quellon {

// The adapter layer's part of the conversation log ("quellon.adapter"): the
// adapter search, and every open and close of the instrument's port. Debug
// messages are off unless a log is asked for (or QT_LOGGING_RULES turns them on).
Q_DECLARE_LOGGING_CATEGORY(AdapterLog)

}  // namespace quellon
