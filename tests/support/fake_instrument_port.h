// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QString>

#include "protocol/serial_port_control.h"

namespace quellon::test {

// A serial port with an instrument behind it, answering at once from a register
// map, prefix, command and register echoed: for tests that need to see exactly
// what was sent or to make one register fail. Waits take real time, so a
// silent register costs its full timeouts. Requests are recorded in the order
// they were written. (Tests of exact line timing script the line instead:
// protocol/scripted_serial_port.h.)
class FakeInstrumentPort : public SerialPortControl {
public:
    struct Request {
        std::uint8_t Command;  // 'P' read, 'p' write
        std::uint16_t Reg;
        std::uint32_t Value;
        std::vector<std::uint8_t> Bytes;
    };

    std::map<std::uint16_t, std::uint32_t> Registers;  // a register not listed holds 0
    std::set<std::uint16_t> Silent;                    // registers that never answer
    std::set<std::uint16_t> Refused;                   // registers answered "A" "K"
    std::set<std::uint16_t> Damaged;                   // registers answered with a bad CRC
    std::map<std::uint16_t, int> WriteAckErrors;       // "A""K" answers still to give to writes
    std::optional<std::uint16_t> UnplugAt;             // the device vanishes at this register
    std::set<QString> Unopenable;                      // port names whose open fails
    std::vector<Request> Requests;
    std::vector<QString> Opened;
    QString Settings;
    int AnswerDelayMs = 0;  // how long each request takes to be answered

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

private:
    std::vector<std::uint8_t> AnswerTo(const Request& request);
    bool Reachable() const { return open_ && !unplugged_; }

    bool open_ = false;
    bool unplugged_ = false;
    QString lastError_;
    std::deque<std::uint8_t> input_;
};

}  // namespace quellon::test
