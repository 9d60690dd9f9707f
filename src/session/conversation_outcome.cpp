// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/conversation_outcome.h"

#include "protocol/serial_port_control.h"

namespace quellon {

const char* ConversationReasonKey(ConversationFailure failure) {
    switch (failure) {
        case ConversationFailure::NoAnswer:
            return "con_no_answer";
        case ConversationFailure::DamagedAnswers:
            return "con_damaged";
        case ConversationFailure::Refused:
            return "con_refused";
        case ConversationFailure::AdapterGone:
            return "con_gone";
        case ConversationFailure::PortBusy:
            return "con_busy";
        case ConversationFailure::PortUnavailable:
            return "con_unavailable";
        case ConversationFailure::None:
        case ConversationFailure::Stopped:
            break;
    }
    return nullptr;
}

ConversationOutcome TransactionOutcome(TransactionFailure failure, const SerialPortControl& port) {
    switch (failure) {
        case TransactionFailure::Stopped:
            return {ConversationFailure::Stopped, {}};
        case TransactionFailure::PortFailed:
            return {ConversationFailure::AdapterGone, port.LastError()};
        case TransactionFailure::CrcError:
            return {ConversationFailure::DamagedAnswers, {}};
        case TransactionFailure::AckError:
            return {ConversationFailure::Refused, {}};
        case TransactionFailure::NoAnswer:
            break;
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
