// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "app/main_window/main_window.h"
#include "protocol/qt_serial_port_control.h"
#include "settings/ini_access.h"
#include "support/scripted_dialogs.h"
#include "usb/adapter_layer.h"

// What the benchmarks of reads against quellon-sim share: the memory, the
// simulator at the instrument's line speed and a window on its terminal.
namespace quellon::bench {

inline constexpr int kLineBaud = 115200;

// 65536 bytes in which no register is all ones: a read goes through all 16383
// registers.
inline QByteArray MemoryWithoutEndMark() {
    QByteArray memory(65536, '\xFF');
    for (qsizetype i = 0; i < 65532; ++i) {
        memory[i] = static_cast<char>((i * 13 + i / 509) % 255);  // never 255
    }
    return memory;
}

// Writes the memory to a file and starts quellon-sim on it at the instrument's
// line speed, with the further options given; its terminal, or nullopt after
// saying why it did not start.
inline std::optional<std::string> StartSimulator(QProcess& sim, const QString& bin,
                                                 const QString& memoryPath,
                                                 const QByteArray& memory,
                                                 const QStringList& options = {}) {
    QFile memoryFile(memoryPath);
    if (!memoryFile.open(QIODevice::WriteOnly) || memoryFile.write(memory) != memory.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(memoryPath));
        return std::nullopt;
    }
    memoryFile.close();
    sim.start(bin + QStringLiteral("/quellon-sim"),
              QStringList{QStringLiteral("--line-baud"), QString::number(kLineBaud)} + options +
                  QStringList{memoryPath});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000) || !sim.canReadLine()) {
        std::fprintf(stderr, "quellon-sim did not start: %s\n", qPrintable(sim.errorString()));
        return std::nullopt;
    }
    return QString::fromLocal8Bit(sim.readLine()).trimmed().toStdString();
}

// The main window shown, in a copy of the built installation (settings and
// languages) in folder, its "port" setting naming the simulator's terminal; its
// timers are stopped, so that only the benchmark starts ticks. Every message
// box is answered Ok.
class WindowOnSimulator {
public:
    WindowOnSimulator(const QString& bin, const QString& folder, const std::string& device) {
        QDir().mkpath(folder + QStringLiteral("/language"));
        QFile::copy(bin + QStringLiteral("/settings.ini"),
                    folder + QStringLiteral("/settings.ini"));
        for (const QString& name : QDir(bin + QStringLiteral("/language")).entryList(QDir::Files)) {
            QFile::copy(bin + QStringLiteral("/language/") + name,
                        folder + QStringLiteral("/language/") + name);
        }
        IniAccess(dialogs_).WriteIniString(folder + QStringLiteral("/settings.ini"), "SYSTEM",
                                           "port", device);
        MainWindowServices services;
        services.ProgramFolder = folder;
        services.Dialogs = &dialogs_;
        services.Adapters = &adapters_;
        services.SerialPort = std::make_unique<QtSerialPortControl>();
        window_ = std::make_unique<MainWindow>(std::move(services));
        window_->SetProgramEnd([] {});
        window_->SupervisorTimer().stop();
        window_->PictureTimer().stop();
        window_->show();
    }

    MainWindow& Window() { return *window_; }

private:
    test::ScriptedDialogs dialogs_;
    UsbAdapterLayer adapters_{QStringLiteral("/nonexistent")};
    std::unique_ptr<MainWindow> window_;  // last: it goes first
};

}  // namespace quellon::bench
