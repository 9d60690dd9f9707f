// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "protocol/port_failure.h"

class QThread;

namespace quellon {

// The serial-port control that carries the traffic with the instrument: the small
// table of operations the protocol and the supervisor rely on. No operation
// throws; a failure (port not open, device gone) comes back as false / nullopt
// and LastError() says why in words a user can act on.
class SerialPortControl {
public:
    virtual ~SerialPortControl() = default;

    // Line settings such as "115200,n,8,1"; applied at the next Open.
    virtual bool SetSettings(const QString& settings) = 0;
    // A port name: "COM" + number, or a device path.
    virtual bool Open(const QString& portName) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    virtual bool Write(const std::uint8_t* data, int count) = 0;
    // Received bytes waiting to be read.
    virtual std::optional<int> InCount() = 0;
    // Removes the count oldest waiting bytes into data.
    virtual bool Read(std::uint8_t* data, int count) = 0;

    // Blocks until more input arrives (bytes already counted by InCount do not
    // end the wait) or the time is up; false on a port error.
    virtual bool WaitForInput(int milliseconds) = 0;
    // Drops everything waiting in the input queue. A closed port has nothing
    // waiting, so this succeeds; false only on a port error.
    virtual bool DiscardInput() = 0;

    virtual QString LastError() const = 0;
    // The kind of the last failure, where the control knows it.
    virtual PortFailure LastFailure() const { return PortFailure::Other; }

    // Hands the control to the thread that will use it from now on (a control
    // built on QObjects must live in the thread that waits on it). Called from
    // the thread the control lives in.
    virtual void MoveToThread(QThread* /*thread*/) {}
};

}  // namespace quellon
