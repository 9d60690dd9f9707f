// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/request_assembler.h"

#include <algorithm>

namespace quellon {

std::vector<SimFrame> RequestAssembler::Feed(const std::uint8_t* data, std::size_t count,
                                             Steady now) {
    if (!pending_.empty() && now - lastArrival_ > kPause) {
        dropped_ += pending_.size();
        pending_.clear();
    }
    lastArrival_ = now;
    pending_.insert(pending_.end(), data, data + count);

    std::vector<SimFrame> requests;
    std::size_t start = 0;
    while (pending_.size() - start >= std::tuple_size_v<SimFrame>) {
        SimFrame frame{};
        std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(start), frame.size(),
                    frame.begin());
        if (IsIntactRequest(frame)) {
            requests.push_back(frame);
            start += frame.size();
        } else {
            ++dropped_;
            ++start;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
    return requests;
}

}  // namespace quellon
