// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace quellon {

// The session's part of the conversation log ("quellon.session"): what each
// tick and read set out to do and how it ended, the end mark, and which earlier
// read a read continued. Off unless a log is asked for.
Q_DECLARE_LOGGING_CATEGORY(SessionLog)

}  // namespace quellon
