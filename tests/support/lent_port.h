// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocol/serial_port_control.h"

namespace quellon::test {

// A port a test lends to a session that takes its port for its own: every
// operation goes to the test's port, which the test keeps to watch its traffic
// and which must outlive the session.
class LentPort final : public SerialPortControl {
public:
    explicit LentPort(SerialPortControl& port) : port_(port) {}

    bool SetSettings(const QString& settings) override { return port_.SetSettings(settings); }
    bool Open(const QString& portName) override { return port_.Open(portName); }
    bool IsOpen() const override { return port_.IsOpen(); }
    void Close() override { port_.Close(); }

    bool Write(const std::uint8_t* data, int count) override { return port_.Write(data, count); }
    std::optional<int> InCount() override { return port_.InCount(); }
    bool Read(std::uint8_t* data, int count) override { return port_.Read(data, count); }
    bool WaitForInput(int milliseconds) override { return port_.WaitForInput(milliseconds); }
    bool DiscardInput() override { return port_.DiscardInput(); }

    QString LastError() const override { return port_.LastError(); }
    PortFailure LastFailure() const override { return port_.LastFailure(); }
    void MoveToThread(QThread* thread) override { port_.MoveToThread(thread); }

private:
    SerialPortControl& port_;
};

}  // namespace quellon::test
