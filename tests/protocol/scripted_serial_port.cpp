// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/scripted_serial_port.h"

#include <algorithm>

namespace quellon::test {

ScriptedSerialPort::ScriptedSerialPort(std::vector<ScriptedReply> script, bool open)
    : script_(std::move(script)), open_(open) {}

void ScriptedSerialPort::QueueNow(const std::vector<std::uint8_t>& bytes) {
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
}

bool ScriptedSerialPort::Open(const QString&) {
    open_ = true;
    return true;
}

bool ScriptedSerialPort::Write(const std::uint8_t* data, int count) {
    Written.emplace_back(data, data + count);
    if (!open_ || unplugged_) {
        lastError_ = QStringLiteral("not open");
        return false;
    }
    if (nextReply_ < script_.size()) {
        const ScriptedReply& reply = script_[nextReply_++];
        if (reply.Unplug) {
            unplugged_ = true;
        } else {
            const Arrival arrival{elapsed_ + std::chrono::milliseconds{reply.ArrivesAfterMs},
                                  reply.Bytes};
            const auto later = std::upper_bound(
                pending_.begin(), pending_.end(), arrival.At,
                [](std::chrono::milliseconds at, const Arrival& a) { return at < a.At; });
            pending_.insert(later, arrival);
        }
    }
    Deliver();
    return true;
}

void ScriptedSerialPort::Deliver() {
    while (!pending_.empty() && pending_.front().At <= elapsed_) {
        queue_.insert(queue_.end(), pending_.front().Bytes.begin(), pending_.front().Bytes.end());
        pending_.erase(pending_.begin());
    }
}

std::optional<int> ScriptedSerialPort::InCount() {
    ++WaitCalls;
    if (!open_ || unplugged_) {
        return std::nullopt;
    }
    Deliver();
    return static_cast<int>(queue_.size());
}

bool ScriptedSerialPort::Read(std::uint8_t* data, int count) {
    if (!open_ || unplugged_ || static_cast<int>(queue_.size()) < count) {
        return false;
    }
    std::copy_n(queue_.begin(), count, data);
    queue_.erase(queue_.begin(), queue_.begin() + count);
    return true;
}

bool ScriptedSerialPort::WaitForInput(int milliseconds) {
    ++WaitCalls;
    if (!open_ || unplugged_) {
        return false;
    }
    const auto end = elapsed_ + std::chrono::milliseconds{milliseconds};
    if (!pending_.empty() && pending_.front().At <= end) {
        elapsed_ = std::max(elapsed_, pending_.front().At);
        Deliver();
    } else {
        elapsed_ = end;
    }
    return true;
}

bool ScriptedSerialPort::DiscardInput() {
    if (unplugged_ && open_) {
        return false;
    }
    Deliver();
    queue_.clear();
    return true;
}

}  // namespace quellon::test
