// SPDX-License-Identifier: GPL-3.0-or-later
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include "app/common/qt_user_dialogs.h"
#include "app/main_window/main_window.h"
#include "protocol/qt_serial_port_control.h"
#include "tools/program_info.h"
#include "usb/adapter_layer.h"

namespace {

constexpr const char* kHelp =
    "usage: quellon-view [--help | --version]\n"
    "\n"
    "The desktop program: reads out the handheld measuring instrument over its\n"
    "USB-to-serial adapter, saves and loads its data memory as data files, exports\n"
    "the measurement series as CSV and sets the instrument's clock. It takes no\n"
    "other arguments: settings.ini and the language files configure everything\n"
    "(see 'quellon --help' for where settings.ini is kept).\n"
    "\n"
    "options:\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n";

// The exit status when the arguments end the program before any window opens
// (help, version, or a usage error), nullopt when the window starts. Read
// before QApplication, which would need a display first.
std::optional<int> HandleArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // "-platform" is named as one unknown option, not as eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("show this help")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("version")));
    QString error;
    if (!parser.parse(arguments)) {
        error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "quellon-view: %s\n%s", error.toLocal8Bit().constData(), kHelp);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("quellon-view %s\n", quellon::kProgramVersion);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

// Besides --help and --version, the desktop program takes no command line:
// settings.ini and the language files beside it configure everything.
int main(int argc, char** argv) {
    if (const std::optional<int> status = HandleArguments(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    // Qt sets the C library's locale from the environment; numbers written by
    // any library (printf's %f, %G) keep a point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("quellon-view"));
    QApplication::setApplicationVersion(QString::fromLatin1(quellon::kProgramVersion));
    // Desktops find the window's icon and name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("quellon-view"));
    quellon::QtUserDialogs dialogs;
    quellon::UsbAdapterLayer adapters;

    quellon::MainWindowServices services;
    services.ProgramFolder = QCoreApplication::applicationDirPath();
    services.Dialogs = &dialogs;
    services.Adapters = &adapters;
    services.SerialPort = std::make_unique<quellon::QtSerialPortControl>();

    quellon::MainWindow window(std::move(services));
    dialogs.SetParent(&window);
    window.show();
    return QApplication::exec();
}
