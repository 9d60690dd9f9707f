// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/answer_echo.h"

namespace quellon {

void AnswerEcho::Sent(std::uint16_t prefix, std::uint16_t reg) {
    ++owed_[Key(prefix, reg)];
}

bool AnswerEcho::Belongs(const FrameBuffer& answer, std::uint16_t prefix, std::uint16_t reg) {
    const RequestKey asked = Key(prefix, reg);
    const RequestKey echoed = Key(static_cast<std::uint16_t>(answer[0] * 256 + answer[1]),
                                  static_cast<std::uint16_t>(answer[4] * 256 + answer[5]));
    if (echoed == asked) {
        if (echo_ == Echo::Unknown) {
            echo_ = Echo::Echoes;
        }
        Received(asked);
        return true;
    }
    const bool stale =
        echo_ == Echo::Echoes || (echo_ == Echo::Unknown && owed_.count(echoed) != 0);
    if (stale) {
        Received(echoed);
        return false;
    }
    echo_ = Echo::Silent;  // a clearly foreign echo: this instrument does not echo
    Received(asked);
    return true;
}

void AnswerEcho::Received(RequestKey request) {
    const auto owed = owed_.find(request);
    if (owed != owed_.end() && --owed->second <= 0) {
        owed_.erase(owed);
    }
}

}  // namespace quellon
