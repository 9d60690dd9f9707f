// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "protocol/transaction_result.h"

namespace quellon {

class SerialPortControl;

// Why a conversation with the instrument failed, so each front end can say it
// in the chosen language, the window and the command-line tool alike.
enum class ConversationFailure {
    None,
    NoAnswer,         // the retries ran out without an answer
    DamagedAnswers,   // the retries ran out on answers with a wrong CRC
    Refused,          // the instrument kept answering with an acknowledge error
    AdapterGone,      // the port failed during the conversation (unplugged)
    PortBusy,         // another program holds the port
    PortUnavailable,  // the port could not be opened for another reason
    Stopped,          // the user stopped it
};

struct ConversationOutcome {
    ConversationFailure Failure = ConversationFailure::None;
    QString PortDetail;  // the port's own words for the port failures

    bool Ok() const { return Failure == ConversationFailure::None; }
};

// The language key (section "dialog") that gives the reason of a failure;
// nullptr for None and Stopped, which are no fault of the instrument or port.
const char* ConversationReasonKey(ConversationFailure failure);

// The outcome of a transaction on port that failed this way.
ConversationOutcome TransactionOutcome(TransactionFailure failure, const SerialPortControl& port);
// The outcome of a failed open of port.
ConversationOutcome OpenFailureOutcome(const SerialPortControl& port);

}  // namespace quellon
