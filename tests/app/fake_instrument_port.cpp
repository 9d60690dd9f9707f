// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fake_instrument_port.h"

#include <thread>

#include "protocol/frame_builders.h"

namespace quellon::test {

// Acts as a scripted serial port: Write records each request and queues its answer at once, so
// InCount, WaitForInput and Read work on bytes that are already there. Open has to succeed first,
// since the other transfers fail while the port is closed. Close leaves queued bytes in place;
// only Read and DiscardInput take them out.
bool FakeInstrumentPort::SetSettings(const QString& s) {
    settings = s;
    return true;
}

bool FakeInstrumentPort::Open(const QString& portName) {
    opened.push_back(portName);
    if (unopenable.count(portName) != 0) {
        lastError_ = QStringLiteral("Permission denied: %1").arg(portName);
        return false;
    }
    open_ = true;
    return true;
}

bool FakeInstrumentPort::Write(const std::uint8_t* data, int count) {
    if (!open_) {
        lastError_ = QStringLiteral("not open");
        return false;
    }
    Request r;
    r.bytes.assign(data, data + count);
    // Bytes up to index 9 are read without checking count, so a frame needs at least ten. Numbers
    // are big-endian: register bytes 1 and 2 give 258.
    r.command = data[2];
    r.reg = static_cast<std::uint16_t>(data[4] * 256 + data[5]);
    r.value = (std::uint32_t{data[6]} << 24) | (std::uint32_t{data[7]} << 16) |
              (std::uint32_t{data[8]} << 8) | data[9];
    requests.push_back(r);
    if (answerDelayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelayMs));
    }
    // A silent register still has its request recorded and the write succeeds; just no answer is
    // queued.
    if (silent.count(r.reg) != 0) {
        return true;
    }
    std::vector<std::uint8_t> answer;
    // The count is used up by writes: 2 refuses two, storing nothing, and the third goes through.
    if (auto ack = writeAckErrors.find(r.reg);
        r.command == 'p' && ack != writeAckErrors.end() && ack->second > 0) {
        --ack->second;
        answer = AckErrorFrame();
    } else {
        if (r.command == 'p') {
            registers[r.reg] = r.value;
        }
        answer = AnswerFrame(registers[r.reg], r.command, 'L', r.reg);
    }
    input_.insert(input_.end(), answer.begin(), answer.end());
    return true;
}

std::optional<int> FakeInstrumentPort::InCount() {
    if (!open_) {
        return std::nullopt;
    }
    return static_cast<int>(input_.size());
}

bool FakeInstrumentPort::Read(std::uint8_t* data, int count) {
    if (!open_ || static_cast<int>(input_.size()) < count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        data[i] = input_.front();
        input_.pop_front();
    }
    return true;
}

bool FakeInstrumentPort::WaitForInput(int milliseconds) {
    if (!open_) {
        return false;
    }
    if (input_.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    return true;
}

bool FakeInstrumentPort::DiscardInput() {
    input_.clear();
    return open_;
}

}  // namespace quellon::test
