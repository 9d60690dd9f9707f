// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line_session.h"

#include <memory>
#include <string>

#include <QCoreApplication>

#include "archive/read_archive.h"
#include "protocol/qt_serial_port_control.h"
#include "session/read_settings.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "usb/instrument_adapter.h"
#include "usb/port_names.h"

namespace quellon::cli {

namespace {

// Gives the accepted adapter descriptions as one list for the "no_match" text, each in double
// quotes and separated by a comma and a space.
QString InstrumentDescriptions() {
    QStringList quoted;
    for (const std::string_view description : kInstrumentAdapterDescriptions) {
        // The size goes along with the pointer because a string_view need not end in a zero byte.
        quoted << u'"' + QString::fromLatin1(description.data(), description.size()) + u'"';
    }
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

// Picks the sentence for a failed search from the report that ShowConnection stored, so it says
// something useful only after a tick. RunTick puts the result into its "not_found" text.
QString CommandLineSession::DiscoveryProblemText() const {
    const AdapterDiscovery& found = connection_.Discovery;
    const QString shown = AnsiToUnicode(found.LastDescription);
    switch (found.Problem) {
        case DiscoveryProblem::NoDriver:
            return messages_.Text(
                "no_driver", {adapters_.GetSystemDir() + QString::fromLatin1(kDriverPresenceFile)});
        case DiscoveryProblem::NoAdapter:
            return messages_.Text("no_adapter");
        case DiscoveryProblem::CannotOpen:
            return messages_.Text("adapter_closed", {shown, QString::number(found.OpenStatus)});
        case DiscoveryProblem::NoSerialDevice:
            return messages_.Text("no_serial_device", {shown, adapters_.DeviceDir()});
        // Both cases leave the switch for the "no_match" text below it, so a report without a
        // named problem still yields a sentence.
        case DiscoveryProblem::NoMatchingAdapter:
        case DiscoveryProblem::None:
            break;
    }
    return messages_.Text("no_match", {InstrumentDescriptions()});
}

// The callbacks and the front end given to session_ point back to this object. They read search_
// when they are called, which works because session_ is the last member and so is built after the
// others. progress and messages are kept as references and must outlive this object, while search
// is copied.
CommandLineSession::CommandLineSession(const PortSearchOptions& search, ReadProgress& progress,
                                       const CommandMessages& messages)
    : search_(search),
      progress_(progress),
      messages_(messages),
      adapters_(search.SysfsRoot, search.DeviceDir),
      session_(SessionServices{&adapters_, std::make_unique<QtSerialPortControl>(search.DeviceDir),
                               [] { return QDateTime::currentDateTime(); },
                               [this] { return ManualPort(); },
                               [this] { return ReadArchiveFolder(search_.SettingsFile); },
                               [this] { return IncrementalReadsOn(search_.SettingsFile); }},
               *this) {
    // Ticks come from RunTick alone, so the session's own timer is stopped from the start.
    session_.SupervisorTimer().stop();
}

// The port set by hand: --port wins over the settings file, and an empty result means that neither
// names one.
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
    // The signal is connected before this call so that the tick's end cannot be missed. The queued
    // connection makes quit run from the event loop and not in the middle of the session's emit.
    session_.Tick();
    if (session_.TickRunning()) {
        QCoreApplication::exec();
    }
    QObject::disconnect(ended);
    // A command runs one tick; the supervisor does not go on by itself.
    session_.SupervisorTimer().stop();

    // ShowConnection has stored the report by now. The checks below follow the steps of a
    // connection: a port was found, it opened, the clock poll was answered. The first step that
    // failed gives the message.
    const ConnectionReport& c = connection_;
    if (c.ComPort > 0) {
        return std::nullopt;
    }
    // A port set by hand passes this check even when discovery found nothing, so its own open or
    // poll failure is reported instead.
    if (c.ManualPort.isEmpty() && c.Discovery.ComPort <= 0) {
        return messages_.Text("not_found", {DiscoveryProblemText()});
    }
    if (!c.PortOpen.Ok()) {
        return messages_.Text("port_closed",
                              {PortName(), PortOrigin(), messages_.Failure(c.PortOpen)});
    }
    return messages_.Text("no_answer", {PortName(), PortOrigin(), messages_.Failure(c.ClockPoll)});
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
        return messages_.Text("origin_setting", {search_.SettingsFile});
    }
    return messages_.Text("origin_adapter", {AnsiToUnicode(connection_.Discovery.LastDescription),
                                             ResolvePortName(PortName(), search_.DeviceDir)});
}

PcClockCaptions CommandLineSession::ShowPcClock(const QDateTime& now) {
    // The captions the window would show with the separator ".".
    pcClock_ = {UnicodeToAnsi(now.toString(QStringLiteral("HH:mm:ss"))),
                UnicodeToAnsi(now.toString(QStringLiteral("dd.MM.yyyy")))};
    return pcClock_;
}

// Copies the whole report, since RunTick, PortName and PortOrigin read it after the call has
// returned.
void CommandLineSession::ShowConnection(const SessionState&, const ConnectionReport& report) {
    connection_ = report;
}

}  // namespace quellon::cli
