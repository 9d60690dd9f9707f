// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/read_pace.h"

#include <cstdio>

#include "device/device_reader.h"

namespace quellon {

std::optional<long long> ReadTimeLeftMs(int registers, long long elapsedMs, int firstRegister,
                                        long long firstElapsedMs) {
    const int readSince = registers - firstRegister;
    const long long elapsedSince = elapsedMs - firstElapsedMs;
    if (readSince <= 0 || elapsedSince < 0) {
        return std::nullopt;
    }
    if (registers >= kDataRegisterCount) {
        return 0;
    }
    return elapsedSince * (kDataRegisterCount - registers) / readSince;
}

std::string DurationText(long long seconds) {
    char text[32];
    if (seconds < 0) {
        seconds = 0;
    }
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return text;
}

}  // namespace quellon
