// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/protocol_log.h"

namespace quellon {

Q_LOGGING_CATEGORY(ProtocolLog, "quellon.protocol", QtInfoMsg)

void LogRegister(std::uint16_t reg, const char* what) {
    qCDebug(ProtocolLog, "register %u: %s", unsigned{reg}, what);
}

void LogNoAnswer(std::uint16_t reg, int timeoutMs) {
    qCDebug(ProtocolLog, "register %u: no answer within %d ms", unsigned{reg}, timeoutMs);
}

std::string HexBytes(const std::uint8_t* bytes, int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace quellon
