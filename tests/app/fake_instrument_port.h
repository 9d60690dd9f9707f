// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include <QString>

#include "protocol/serial_port_control.h"

namespace quellon::test {

// A serial port with an instrument behind it, answering at once from a register
// map: for window tests that need to see exactly what was sent or to make one
// register fail. Requests are recorded in the order they were written.
class FakeInstrumentPort : public SerialPortControl {
public:
    struct Request {
        std::uint8_t command;  // 'P' read, 'p' write
        std::uint16_t reg;
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    };

    std::map<std::uint16_t, std::uint32_t> registers;
    std::set<std::uint16_t> silent;               // registers that never answer
    std::map<std::uint16_t, int> writeAckErrors;  // "A""K" answers still to give to writes
    std::set<QString> unopenable;                 // port names whose open fails
    std::vector<Request> requests;
    std::vector<QString> opened;
    int answerDelayMs = 0;  // how long each request takes to be answered

    bool SetSettings(const QString& settings) override;
    bool Open(const QString& portName) override;
    bool IsOpen() const override { return open_; }
    void Close() override { open_ = false; }
    bool Write(const std::uint8_t* data, int count) override;
    std::optional<int> InCount() override;
    bool Read(std::uint8_t* data, int count) override;
    bool WaitForInput(int milliseconds) override;
    bool DiscardInput() override;
    QString LastError() const override { return lastError_; }

    QString settings;

private:
    bool open_ = false;
    QString lastError_;
    std::deque<std::uint8_t> input_;
};

}  // namespace quellon::test
