// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellon {

// The release text of the running kernel (uname), e.g. "6.1.0-18-amd64";
// empty when it cannot be had.
std::string RunningKernelRelease();

// major.minor.patch of a kernel release text in the layout of PackVersion;
// a missing patch counts as 0. nullopt when the text does not start with
// "<major>.<minor>".
std::optional<std::int32_t> KernelVersionFromRelease(std::string_view release);

}  // namespace quellon
