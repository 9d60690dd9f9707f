// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cassert>
#include <cstdint>
#include <variant>

namespace quellon {

// Why a transaction with the instrument gave no value.
enum class TransactionFailure {
    NoAnswer,    // the attempts without an answer reached their limit
    CrcError,    // the attempts with a damaged answer reached their limit
    AckError,    // the attempts answered "A" "K" reached their limit
    PortFailed,  // the port failed while sending, waiting or reading
    Stopped,     // the stop check ended it
};

// What the attempts of one transaction ran into.
struct AttemptCounts {
    std::uint8_t NoAnswer = 0;  // no complete answer within the wait
    std::uint8_t CrcError = 0;  // an answer with a damaged CRC
    std::uint8_t AckError = 0;  // an intact acknowledge error "A" "K"
    int StaleAnswers = 0;       // answers to other requests, dropped on the way

    int Failed() const { return NoAnswer + CrcError + AckError; }
};

// One transaction's outcome: the register's value or why there is none, and
// the attempts it took either way.
class TransactionResult {
public:
    static TransactionResult Answered(std::uint32_t value, AttemptCounts attempts = {}) {
        return {value, attempts};
    }
    static TransactionResult Failed(TransactionFailure failure, AttemptCounts attempts = {}) {
        return {failure, attempts};
    }

    bool Ok() const { return std::holds_alternative<std::uint32_t>(outcome_); }
    // Asked only of a result that is Ok (a failed one gives 0).
    std::uint32_t Value() const {
        const auto* value = std::get_if<std::uint32_t>(&outcome_);
        assert(value != nullptr);
        return value != nullptr ? *value : 0;
    }
    // Asked only of a result that is not Ok (an Ok one gives NoAnswer).
    TransactionFailure Failure() const {
        const auto* failure = std::get_if<TransactionFailure>(&outcome_);
        assert(failure != nullptr);
        return failure != nullptr ? *failure : TransactionFailure::NoAnswer;
    }
    const AttemptCounts& Attempts() const { return attempts_; }

private:
    TransactionResult(std::variant<std::uint32_t, TransactionFailure> outcome,
                      AttemptCounts attempts)
        : outcome_(outcome), attempts_(attempts) {}

    std::variant<std::uint32_t, TransactionFailure> outcome_;
    AttemptCounts attempts_;
};

}  // namespace quellon
