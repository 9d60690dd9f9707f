// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line_session.h"

#include <memory>
#include <string>

#include <QCoreApplication>

#include "files/read_archive.h"
#include "protocol/qt_serial_port_control.h"
#include "session/read_settings.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "usb/instrument_adapter.h"
#include "usb/port_names.h"

namespace quellon::cli {

namespace {

QString InstrumentDescriptions() {
    QStringList quoted;
    for (const std::string_view description : kInstrumentAdapterDescriptions) {
        quoted << u'"' + QString::fromLatin1(description.data(), description.size()) + u'"';
    }
    return quoted.join(QStringLiteral(" or "));
}

QString DiscoveryProblemText(const AdapterDiscovery& found, const UsbAdapterLayer& usb) {
    const QString shown = AnsiToUnicode(found.LastDescription);
    switch (found.Problem) {
        case DiscoveryProblem::NoDriver:
            return QStringLiteral(
                       "The FTDI USB-serial driver is not loaded (%1 does not exist), so the "
                       "instrument's adapter cannot be found. Plug the adapter in, or name the "
                       "port with --port.")
                .arg(usb.GetSystemDir() + QString::fromLatin1(kDriverPresenceFile));
        case DiscoveryProblem::NoAdapter:
            return QStringLiteral(
                "No USB-serial adapter is attached; plug in the instrument's "
                "adapter or name the port with --port.");
        case DiscoveryProblem::CannotOpen:
            return QStringLiteral(
                       "The instrument's adapter \"%1\" cannot be opened (status %2); "
                       "is it bound to the ftdi_sio driver?")
                .arg(shown)
                .arg(found.OpenStatus);
        case DiscoveryProblem::NoSerialDevice:
            return QStringLiteral("The instrument's adapter \"%1\" has no serial device in %2.")
                .arg(shown, usb.DeviceDir());
        case DiscoveryProblem::NoMatchingAdapter:
        case DiscoveryProblem::None:
            break;
    }
    return QStringLiteral(
               "None of the attached USB-serial adapters is the instrument's "
               "(description %1); see 'quellon ports'.")
        .arg(InstrumentDescriptions());
}

}  // namespace

QString FailureText(const ConversationOutcome& outcome) {
    switch (outcome.Failure) {
        case ConversationFailure::None:
            return QStringLiteral("no failure");
        case ConversationFailure::NoAnswer:
            return QStringLiteral("no answer after %1 tries").arg(kNoAnswerLimit);
        case ConversationFailure::DamagedAnswers:
            return QStringLiteral("%1 damaged answers").arg(kCrcErrorLimit);
        case ConversationFailure::Refused:
            return QStringLiteral("refused %1 times with an acknowledge error").arg(kAckErrorLimit);
        case ConversationFailure::Stopped:
            return QStringLiteral("stopped");
        case ConversationFailure::AdapterGone:
        case ConversationFailure::PortBusy:
        case ConversationFailure::PortUnavailable:
            break;
    }
    return outcome.PortDetail.isEmpty() ? QStringLiteral("the port failed") : outcome.PortDetail;
}

CommandLineSession::CommandLineSession(const PortSearchOptions& search, ReadProgress& progress)
    : search_(search),
      progress_(progress),
      adapters_(search.SysfsRoot, search.DeviceDir),
      session_(SessionServices{&adapters_, std::make_unique<QtSerialPortControl>(search.DeviceDir),
                               [] { return QDateTime::currentDateTime(); },
                               [this] { return ManualPort(); },
                               [this] { return ReadArchiveFolder(search_.SettingsFile); },
                               [this] { return IncrementalReadsOn(search_.SettingsFile); }},
               *this) {
    session_.SupervisorTimer().stop();
}

QString CommandLineSession::ManualPort() const {
    if (!search_.Port.isEmpty()) {
        return search_.Port;
    }
    if (search_.SettingsFile.isEmpty()) {
        return {};
    }
    return AnsiToUnicode(
        ReadIniStringQuietly(search_.SettingsFile, "SYSTEM", "port").value_or(std::string()));
}

std::optional<QString> CommandLineSession::RunTick() {
    // The command's only work: the application's event loop runs until the
    // tick has ended, delivering the conversation thread's results.
    const QMetaObject::Connection ended =
        QObject::connect(&session_, &InstrumentSession::TickEnded, QCoreApplication::instance(),
                         &QCoreApplication::quit, Qt::QueuedConnection);
    session_.Tick();
    if (session_.TickRunning()) {
        QCoreApplication::exec();
    }
    QObject::disconnect(ended);
    // A command runs one tick; the supervisor does not go on by itself.
    session_.SupervisorTimer().stop();

    const ConnectionReport& c = connection_;
    if (c.ComPort > 0) {
        return std::nullopt;
    }
    if (c.ManualPort.isEmpty() && c.Discovery.ComPort <= 0) {
        return QStringLiteral("instrument not found: ") +
               DiscoveryProblemText(c.Discovery, adapters_);
    }
    if (!c.PortOpen.Ok()) {
        return QStringLiteral("cannot open the instrument's port %1 (%2): %3")
            .arg(PortName(), PortOrigin(), c.PortOpen.PortDetail);
    }
    return QStringLiteral("the instrument on %1 (%2) does not answer: %3")
        .arg(PortName(), PortOrigin(), FailureText(c.ClockPoll));
}

QString CommandLineSession::PortName() const {
    return connection_.ManualPort.isEmpty() ? ComPortName(connection_.Discovery.ComPort)
                                            : connection_.ManualPort;
}

QString CommandLineSession::PortOrigin() const {
    if (!search_.Port.isEmpty()) {
        return QStringLiteral("--port");
    }
    if (!connection_.ManualPort.isEmpty()) {
        return QStringLiteral("\"port\" in %1").arg(search_.SettingsFile);
    }
    return QStringLiteral("adapter \"%1\" on %2")
        .arg(AnsiToUnicode(connection_.Discovery.LastDescription),
             ResolvePortName(PortName(), search_.DeviceDir));
}

PcClockCaptions CommandLineSession::ShowPcClock(const QDateTime& now) {
    // The captions the window would show with the separator ".".
    pcClock_ = {UnicodeToAnsi(now.toString(QStringLiteral("HH:mm:ss"))),
                UnicodeToAnsi(now.toString(QStringLiteral("dd.MM.yyyy")))};
    return pcClock_;
}

void CommandLineSession::ShowConnection(const SessionState&, const ConnectionReport& report) {
    connection_ = report;
}

}  // namespace quellon::cli
