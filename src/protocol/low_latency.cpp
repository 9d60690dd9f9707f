// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace quellon {

bool RequestLowLatency(int fd) {
    serial_struct serial{};
    if (fd < 0 || ::ioctl(fd, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return true;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

}  // namespace quellon
