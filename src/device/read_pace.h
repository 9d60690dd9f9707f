// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace quellon {

// The time a read of the data memory still needs at the pace so far, for the
// registers left of the whole memory: an upper bound, as the data's end mark
// usually comes sooner. The pace counts from `firstRegister`, reached after
// `firstElapsedMs` (a read that takes the memory's start from the archive
// begins later on). nullopt before the first register read.
std::optional<long long> ReadTimeLeftMs(int registers, long long elapsedMs, int firstRegister = 0,
                                        long long firstElapsedMs = 0);

// A duration of whole seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string DurationText(long long seconds);

}  // namespace quellon
