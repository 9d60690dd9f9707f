// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <QString>

#include "protocol/line_settings.h"
#include "protocol/port_failure.h"
#include "protocol/serial_port_control.h"

namespace quellon {

// The serial-port control over QSerialPort. Writes reach the kernel before
// Write returns; any error during use (read error, zero-byte read after an
// unplug, vanished device) closes the port at once and is reported as the port
// being gone, so a transaction ends at its next step instead of retrying.
class QtSerialPortControl final : public SerialPortControl {
public:
    // deviceFolder: where "COM<N>" and bare device names are looked up.
    explicit QtSerialPortControl(QString deviceFolder = QStringLiteral("/dev"));
    ~QtSerialPortControl() override;

    QtSerialPortControl(const QtSerialPortControl&) = delete;
    QtSerialPortControl& operator=(const QtSerialPortControl&) = delete;

    bool SetSettings(const QString& settings) override;
    bool Open(const QString& portName) override;
    bool IsOpen() const override;
    void Close() override;

    bool Write(const std::uint8_t* data, int count) override;
    std::optional<int> InCount() override;
    bool Read(std::uint8_t* data, int count) override;
    bool WaitForInput(int milliseconds) override;
    bool DiscardInput() override;

    QString LastError() const override;
    PortFailure LastFailure() const override { return lastFailure_; }
    void MoveToThread(QThread* thread) override { port_.moveToThread(thread); }

    // The device path of the open port; empty while closed.
    QString DevicePath() const { return devicePath_; }
    // Whether the driver accepted the low-latency request at the last Open.
    bool LowLatency() const { return lowLatency_; }

private:
    bool Fail(PortFailure failure, const QString& detail = {});
    bool PortGone(const QString& detail);
    // False (and the port closed) when the port has reported an error.
    bool CheckUsable();
    bool ApplySettings();

    QSerialPort port_;
    QString deviceFolder_;
    LineSettings settings_;
    QString devicePath_;
    QString lastError_;
    PortFailure lastFailure_ = PortFailure::Other;
    bool lowLatency_ = false;
};

}  // namespace quellon
