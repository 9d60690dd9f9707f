// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/qt_serial_port_control.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QElapsedTimer>
#include <QFileInfo>

#include "protocol/low_latency.h"
#include "usb/port_names.h"

namespace quellon {

namespace {

// A 13-byte request leaves in well under a millisecond; a write that has not
// left after this long is stuck (device wedged or gone).
constexpr int kWriteDeadlineMs = 1000;

bool IsHarmless(QSerialPort::SerialPortError error) {
    return error == QSerialPort::NoError || error == QSerialPort::TimeoutError;
}

QSerialPort::Parity ToQt(LineSettings::Parity parity) {
    switch (parity) {
        case LineSettings::Parity::None:
            return QSerialPort::NoParity;
        case LineSettings::Parity::Even:
            return QSerialPort::EvenParity;
        case LineSettings::Parity::Odd:
            return QSerialPort::OddParity;
        case LineSettings::Parity::Mark:
            return QSerialPort::MarkParity;
        case LineSettings::Parity::Space:
            return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(LineSettings::StopBits stop) {
    switch (stop) {
        case LineSettings::StopBits::One:
            return QSerialPort::OneStop;
        case LineSettings::StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case LineSettings::StopBits::Two:
            return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

}  // namespace

QtSerialPortControl::QtSerialPortControl(QString deviceFolder)
    : deviceFolder_(std::move(deviceFolder)) {}

QtSerialPortControl::~QtSerialPortControl() {
    Close();
}

bool QtSerialPortControl::SetSettings(const QString& settings) {
    const std::optional<LineSettings> parsed = ParseLineSettings(settings);
    if (!parsed) {
        lastError_ = QStringLiteral(
                         "Line settings \"%1\" not understood; expected e.g. "
                         "\"115200,n,8,1\".")
                         .arg(settings);
        return false;
    }
    settings_ = *parsed;
    return true;
}

bool QtSerialPortControl::Open(const QString& portName) {
    Close();
    const QString device = ResolvePortName(portName, deviceFolder_);
    if (device.isEmpty()) {
        lastFailure_ = PortFailure::BadName;
        lastError_ = PortFailureMessage(PortFailure::BadName, portName);
        return false;
    }
    devicePath_ = device;
    if (!QFileInfo::exists(device)) {
        return Fail(PortFailure::NotFound);
    }
    const QByteArray nativePath = QFile::encodeName(device);
    if (::access(nativePath.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        return Fail(PortFailure::NoPermission);
    }

    port_.setPortName(device);
    port_.clearError();
    if (!port_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port_.error();
        const QString detail = port_.errorString();
        port_.clearError();
        switch (error) {
            case QSerialPort::DeviceNotFoundError:
                return Fail(PortFailure::NotFound, detail);
            case QSerialPort::PermissionError:
                // QSerialPort reports a held lock file and an exclusively opened
                // tty as a permission error; access() above already passed.
                return Fail(PortFailure::Busy, detail);
            default:
                return Fail(PortFailure::Other, detail);
        }
    }
    if (!ApplySettings()) {
        const QString detail = port_.errorString();
        port_.close();
        return Fail(PortFailure::BadSettings, detail);
    }
    lowLatency_ = RequestLowLatency(static_cast<int>(port_.handle()));
    lastError_.clear();
    return true;
}

bool QtSerialPortControl::ApplySettings() {
    return port_.setBaudRate(settings_.BaudRate) &&
           port_.setDataBits(static_cast<QSerialPort::DataBits>(settings_.DataBits)) &&
           port_.setParity(ToQt(settings_.ParityMode)) && port_.setStopBits(ToQt(settings_.Stop)) &&
           port_.setFlowControl(QSerialPort::NoFlowControl);
}

bool QtSerialPortControl::IsOpen() const {
    return port_.isOpen();
}

void QtSerialPortControl::Close() {
    if (port_.isOpen()) {
        port_.close();
    }
    port_.clearError();
    devicePath_.clear();
    lowLatency_ = false;
}

bool QtSerialPortControl::Write(const std::uint8_t* data, int count) {
    if (!CheckUsable()) {
        return false;
    }
    // Straight to the descriptor: QSerialPort would only queue the bytes until
    // its event loop runs (and wake that loop twice per request to do so).
    const int fd = static_cast<int>(port_.handle());
    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    while (sent < count) {
        const ssize_t n = ::write(fd, data + sent, static_cast<std::size_t>(count - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // Output queue full: wait for room, but not for ever.
            pollfd pfd{fd, POLLOUT, 0};
            const auto left = static_cast<int>(kWriteDeadlineMs - timer.elapsed());
            if (left > 0 && ::poll(&pfd, 1, left) > 0 &&
                (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
                continue;
            }
            return PortGone(QStringLiteral("write did not complete"));
        }
        return PortGone(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return true;
}

std::optional<int> QtSerialPortControl::InCount() {
    if (!CheckUsable()) {
        return std::nullopt;
    }
    return static_cast<int>(port_.bytesAvailable());
}

bool QtSerialPortControl::Read(std::uint8_t* data, int count) {
    if (!CheckUsable()) {
        return false;
    }
    if (port_.bytesAvailable() < count) {
        lastError_ = QStringLiteral("Only %1 of %2 bytes are waiting on serial port %3.")
                         .arg(port_.bytesAvailable())
                         .arg(count)
                         .arg(devicePath_);
        return false;
    }
    if (port_.read(reinterpret_cast<char*>(data), count) != count) {
        return PortGone(port_.errorString());
    }
    return true;
}

bool QtSerialPortControl::WaitForInput(int milliseconds) {
    if (!CheckUsable()) {
        return false;
    }
    // Block on the descriptor itself: a hung-up tty reports POLLHUP without
    // POLLIN, which QSerialPort's own wait would keep polling until timeout.
    pollfd pfd{};
    pfd.fd = static_cast<int>(port_.handle());
    pfd.events = POLLIN;
    const int ready = ::poll(&pfd, 1, milliseconds < 0 ? 0 : milliseconds);
    if (ready < 0) {
        return errno == EINTR ? true : PortGone(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (ready == 0) {
        return true;
    }
    if ((pfd.revents & POLLIN) == 0) {
        return PortGone(QStringLiteral("line hung up"));
    }
    // Let QSerialPort take the bytes into its buffer (no waiting: they are there).
    if (!port_.waitForReadyRead(0) && !IsHarmless(port_.error())) {
        return PortGone(port_.errorString());
    }
    return CheckUsable();
}

bool QtSerialPortControl::DiscardInput() {
    if (!port_.isOpen()) {
        return true;  // nothing can be waiting on a closed port
    }
    if (!CheckUsable()) {
        return false;
    }
    if (!port_.clear(QSerialPort::Input)) {
        return PortGone(port_.errorString());
    }
    return true;
}

QString QtSerialPortControl::LastError() const {
    return lastError_;
}

bool QtSerialPortControl::Fail(PortFailure failure, const QString& detail) {
    lastFailure_ = failure;
    lastError_ = PortFailureMessage(failure, devicePath_, detail);
    if (!port_.isOpen()) {
        devicePath_.clear();
    }
    return false;
}

bool QtSerialPortControl::PortGone(const QString& detail) {
    lastFailure_ = PortFailure::Gone;
    lastError_ = PortFailureMessage(PortFailure::Gone, devicePath_, detail);
    // Release the descriptor at once so a re-plugged adapter gets its old name.
    port_.close();
    port_.clearError();
    devicePath_.clear();
    lowLatency_ = false;
    return false;
}

bool QtSerialPortControl::CheckUsable() {
    if (!port_.isOpen()) {
        lastFailure_ = PortFailure::NotOpen;
        lastError_ = PortFailureMessage(PortFailure::NotOpen, devicePath_);
        return false;
    }
    if (!IsHarmless(port_.error())) {
        return PortGone(port_.errorString());
    }
    if (port_.error() == QSerialPort::TimeoutError) {
        port_.clearError();
    }
    return true;
}

}  // namespace quellon
