// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "protocol/serial_port_control.h"

namespace quellon::test {

// What the line does after one request has been written.
// Replies still on their way when the next request is written arrive later,
// in time order.
struct ScriptedReply {
    std::vector<std::uint8_t> Bytes;  // arrive together ...
    int ArrivesAfterMs = 0;           // ... this long after the request
    bool Unplug = false;              // the device vanishes instead
};

// A SerialPortControl that answers each written request from a script and runs
// on its own clock: WaitForInput advances that clock instead of sleeping, so
// timeouts are exact and tests are instant. Hand Now to the channel as its
// monotonic clock.
class ScriptedSerialPort final : public SerialPortControl {
public:
    explicit ScriptedSerialPort(std::vector<ScriptedReply> script = {}, bool open = true);

    // Bytes already waiting before the first request (a late answer, noise).
    void QueueNow(const std::vector<std::uint8_t>& bytes);
    std::chrono::steady_clock::time_point Now() const { return start_ + elapsed_; }

    bool SetSettings(const QString&) override { return true; }
    bool Open(const QString&) override;
    bool IsOpen() const override { return open_; }
    void Close() override { open_ = false; }
    bool Write(const std::uint8_t* data, int count) override;
    std::optional<int> InCount() override;
    bool Read(std::uint8_t* data, int count) override;
    bool WaitForInput(int milliseconds) override;
    bool DiscardInput() override;
    QString LastError() const override { return lastError_; }

    // What happened.
    std::vector<std::vector<std::uint8_t>> Written;  // every Write attempt, also failed ones
    int WaitCalls = 0;                               // InCount and WaitForInput calls
    std::chrono::milliseconds Elapsed() const { return elapsed_; }
    std::size_t Waiting() const { return queue_.size(); }

private:
    void Deliver();  // moves the scripted bytes that are due into the queue

    std::vector<ScriptedReply> script_;
    std::size_t nextReply_ = 0;
    struct Arrival {
        std::chrono::milliseconds At;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<Arrival> pending_;  // in order of arrival time
    bool unplugged_ = false;
    bool open_;
    std::deque<std::uint8_t> queue_;
    std::chrono::steady_clock::time_point start_{std::chrono::hours{1}};
    std::chrono::milliseconds elapsed_{0};
    QString lastError_;
};

}  // namespace quellon::test
