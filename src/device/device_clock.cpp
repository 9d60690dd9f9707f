// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_clock.h"

#include <cstdio>

#include "protocol/instrument_channel.h"

namespace quellon {

namespace {

std::string_view Piece(std::string_view text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string_view{};
}

std::string_view LastTwo(std::string_view text) {
    return text.size() >= 2 ? text.substr(text.size() - 2) : text;
}

std::uint32_t Pack(int high, int middle, int low) {
    return static_cast<std::uint32_t>(high & 0xFF) * 65536u +
           static_cast<std::uint32_t>(middle & 0xFF) * 256u +
           static_cast<std::uint32_t>(low & 0xFF);
}

std::string TwoDigits(std::uint32_t v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02u", v & 0xFFu);
    return s;
}

}  // namespace

int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1000000) {
            break;
        }
    }
    return value;
}

std::uint32_t TimeValueFromCaption(std::string_view time) {
    return Pack(LeadingNumber(Piece(time, 0, 2)), LeadingNumber(Piece(time, 3, 2)),
                LeadingNumber(LastTwo(time)));
}

std::uint32_t DateValueFromCaption(std::string_view date) {
    return Pack(LeadingNumber(Piece(date, 0, 2)), LeadingNumber(Piece(date, 3, 2)),
                LeadingNumber(LastTwo(date)));
}

std::string DeviceTimeCaption(std::uint32_t timeRegister) {
    return TwoDigits(timeRegister >> 16) + ":" + TwoDigits(timeRegister >> 8) + ":" +
           TwoDigits(timeRegister);
}

std::string DeviceDateCaption(std::uint32_t dateRegister, std::string_view separator) {
    const std::string sep(separator);
    return TwoDigits(dateRegister >> 16) + sep + TwoDigits(dateRegister >> 8) + sep + "20" +
           TwoDigits(dateRegister);
}

std::optional<TransactionFailure> WriteDeviceClock(InstrumentChannel& channel,
                                                   std::uint32_t timeValue, std::uint32_t dateValue,
                                                   const std::function<void()>& timeWritten) {
    const TransactionResult time =
        channel.WriteRegister(kInstrumentPrefix, kClockTimeRegister, timeValue);
    if (!time.Ok()) {
        return time.Failure();
    }
    if (timeWritten) {
        timeWritten();
    }
    const TransactionResult date =
        channel.WriteRegister(kInstrumentPrefix, kClockDateRegister, dateValue);
    if (!date.Ok()) {
        return date.Failure();
    }
    return std::nullopt;
}

}  // namespace quellon
