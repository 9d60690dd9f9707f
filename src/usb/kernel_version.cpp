// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/kernel_version.h"

#include <sys/utsname.h>

#include <algorithm>

#include "usb/version_number.h"

namespace quellon {

namespace {

// Reads a run of decimal digits at pos, saturating at a value no part needs.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = std::min(value * 10 + (text[pos] - '0'), 100000);
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string RunningKernelRelease() {
    utsname names{};
    if (uname(&names) != 0) {
        return {};
    }
    return names.release;
}

std::optional<std::int32_t> KernelVersionFromRelease(std::string_view release) {
    std::size_t pos = 0;
    const std::optional<int> major = ReadNumber(release, pos);
    if (!major || pos >= release.size() || release[pos] != '.') {
        return std::nullopt;
    }
    ++pos;
    const std::optional<int> minor = ReadNumber(release, pos);
    if (!minor) {
        return std::nullopt;
    }
    int patch = 0;
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        patch = ReadNumber(release, pos).value_or(0);
    }
    return PackVersion(*major, *minor, patch);
}

}  // namespace quellon
