// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/conversation_outcome.h"

#include "protocol/instrument_channel.h"
#include "protocol/serial_port_control.h"

namespace quellon {

ConversationOutcome TransactionOutcome(const InstrumentChannel& channel,
                                       const SerialPortControl& port) {
    if (channel.TransferOk) {
        return {};
    }
    if (channel.Cancelled) {
        return {ConversationFailure::Stopped, {}};
    }
    if (channel.SerialFault) {
        return {ConversationFailure::AdapterGone, port.LastError()};
    }
    if (channel.CrcErrorCount >= kCrcErrorLimit) {
        return {ConversationFailure::DamagedAnswers, {}};
    }
    if (channel.AckErrorCount >= kAckErrorLimit) {
        return {ConversationFailure::Refused, {}};
    }
    return {ConversationFailure::NoAnswer, {}};
}

ConversationOutcome OpenFailureOutcome(const SerialPortControl& port) {
    const ConversationFailure failure = port.LastFailure() == PortFailure::Busy
                                            ? ConversationFailure::PortBusy
                                            : ConversationFailure::PortUnavailable;
    return {failure, port.LastError()};
}

}  // namespace quellon
