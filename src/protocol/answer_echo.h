// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>

#include "protocol/frame_crc.h"

namespace quellon {

// Tells the answer to the request just sent from a late answer to an earlier
// one. The instrument echoes prefix and register in answer bytes 0..1 and 4..5;
// once a connection's answers have shown that, an answer with another echo is
// stale. An instrument that does not echo has every answer taken.
//
// Which of the two a connection has is judged anew after each open, by its
// first answer. A request sent before the open may still be answered after it
// (a stopped read, the retry of an answer that came late), so an answer that
// echoes an earlier request whose answer is still owed is stale even then: taken
// as the first answer it would both give a register another's value and let the
// connection count as one without echo, whose answers are taken unchecked.
class AnswerEcho {
public:
    // The port has been opened anew: the echo is unknown again, the answers
    // still owed stay owed.
    void NewConnection() { echo_ = Echo::Unknown; }
    // A request went out: its answer is owed.
    void Sent(std::uint16_t prefix, std::uint16_t reg);
    // Whether an intact answer belongs to the request for prefix and reg; it is
    // no longer owed to the request it belongs to.
    bool Belongs(const FrameBuffer& answer, std::uint16_t prefix, std::uint16_t reg);
    // A damaged answer came; it is counted as the asked request's.
    void Damaged(std::uint16_t prefix, std::uint16_t reg) { Received(Key(prefix, reg)); }

private:
    enum class Echo { Unknown, Echoes, Silent };
    using RequestKey = std::uint32_t;

    static RequestKey Key(std::uint16_t prefix, std::uint16_t reg) {
        return (RequestKey{prefix} << 16) | reg;
    }
    void Received(RequestKey request);

    Echo echo_ = Echo::Unknown;
    std::map<RequestKey, int> owed_;  // answers still to come, per request sent
};

}  // namespace quellon
