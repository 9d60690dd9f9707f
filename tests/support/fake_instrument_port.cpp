// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_instrument_port.h"

#include <thread>

#include "protocol/frame_builders.h"

namespace quellon::test {

bool FakeInstrumentPort::SetSettings(const QString& settings) {
    Settings = settings;
    return true;
}

bool FakeInstrumentPort::Open(const QString& portName) {
    Opened.push_back(portName);
    if (Unopenable.count(portName) != 0) {
        lastError_ = QStringLiteral("Permission denied: %1").arg(portName);
        return false;
    }
    open_ = true;
    return true;
}

bool FakeInstrumentPort::Write(const std::uint8_t* data, int count) {
    if (!Reachable()) {
        lastError_ = QStringLiteral("not open");
        return false;
    }
    Request request;
    request.Bytes.assign(data, data + count);
    request.Command = data[2];
    request.Reg = static_cast<std::uint16_t>(data[4] * 256 + data[5]);
    request.Value = (std::uint32_t{data[6]} << 24) | (std::uint32_t{data[7]} << 16) |
                    (std::uint32_t{data[8]} << 8) | data[9];
    Requests.push_back(request);
    if (AnswerDelayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(AnswerDelayMs));
    }
    if (UnplugAt == request.Reg) {
        unplugged_ = true;
        lastError_ = QStringLiteral("device gone");
        return true;
    }
    const std::vector<std::uint8_t> answer = AnswerTo(request);
    input_.insert(input_.end(), answer.begin(), answer.end());
    return true;
}

std::vector<std::uint8_t> FakeInstrumentPort::AnswerTo(const Request& request) {
    if (Silent.count(request.Reg) != 0) {
        return {};
    }
    if (Refused.count(request.Reg) != 0) {
        return AckErrorFrame(request.Reg);
    }
    if (auto ack = WriteAckErrors.find(request.Reg);
        request.Command == 'p' && ack != WriteAckErrors.end() && ack->second > 0) {
        --ack->second;
        return AckErrorFrame(request.Reg);
    }
    if (request.Command == 'p') {
        Registers[request.Reg] = request.Value;
    }
    const std::vector<std::uint8_t> answer =
        AnswerFrame(Registers[request.Reg], request.Command, 'L', request.Reg);
    return Damaged.count(request.Reg) != 0 ? WithBadCrc(answer) : answer;
}

std::optional<int> FakeInstrumentPort::InCount() {
    if (!Reachable()) {
        return std::nullopt;
    }
    return static_cast<int>(input_.size());
}

bool FakeInstrumentPort::Read(std::uint8_t* data, int count) {
    if (!Reachable() || static_cast<int>(input_.size()) < count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        data[i] = input_.front();
        input_.pop_front();
    }
    return true;
}

bool FakeInstrumentPort::WaitForInput(int milliseconds) {
    if (!Reachable()) {
        return false;
    }
    if (input_.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    return true;
}

bool FakeInstrumentPort::DiscardInput() {
    input_.clear();
    return Reachable();
}

}  // namespace quellon::test
