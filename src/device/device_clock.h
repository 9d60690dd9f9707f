// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/transaction_result.h"

namespace quellon {

class InstrumentChannel;

// The decimal number at the start of a piece of text, leading blanks skipped;
// 0 when it does not start with a digit.
int LeadingNumber(std::string_view text);

// Register values from the PC clock captions, read by character position:
// "HH:MM:SS" -> hours * 65536 + minutes * 256 + seconds;
// "DD.MM.YYYY" (any one-character separator) -> day * 65536 + month * 256 + year % 100.
std::uint32_t TimeValueFromCaption(std::string_view time);
std::uint32_t DateValueFromCaption(std::string_view date);

// The instrument's clock registers as captions: "HH:MM:SS" and "DD.MM.20YY".
std::string DeviceTimeCaption(std::uint32_t timeRegister);
std::string DeviceDateCaption(std::uint32_t dateRegister, std::string_view separator);

// Writes the time, then the date; the date is not written after a failed time
// write. timeWritten runs between the two. Gives nothing when both were
// written, else why the failed write failed. The port must be open.
std::optional<TransactionFailure> WriteDeviceClock(InstrumentChannel& channel,
                                                   std::uint32_t timeValue, std::uint32_t dateValue,
                                                   const std::function<void()>& timeWritten = {});

}  // namespace quellon
