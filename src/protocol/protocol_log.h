// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include <QLoggingCategory>

namespace quellon {

// The protocol's part of the conversation log ("quellon.protocol"): every
// request and answer in hex with the time the answer took, the retries, CRC and
// acknowledge errors and the stale answers dropped. Off unless a log is asked for.
Q_DECLARE_LOGGING_CATEGORY(ProtocolLog)

// A line of the log about a register: "register 16: <what>".
void LogRegister(std::uint16_t reg, const char* what);
void LogNoAnswer(std::uint16_t reg, int timeoutMs);

// "30 31 50 4C ..." for the log; built only while the log is on.
std::string HexBytes(const std::uint8_t* bytes, int count);

}  // namespace quellon
