// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/adapter_log.h"

namespace quellon {

Q_LOGGING_CATEGORY(AdapterLog, "quellon.adapter", QtInfoMsg)

}  // namespace quellon
