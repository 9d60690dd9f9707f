// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon::test {

// The requests for registers of the data memory (the clock's aside) in the log
// quellon-sim writes with --request-log, retries included; -1 without a log.
// The simulator writes each line as its request arrives, so a log read while it
// runs is up to date.
int DataRequestsIn(const QString& requestLog);

}  // namespace quellon::test
