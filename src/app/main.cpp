// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "app/main_window.h"
#include "app/qt_user_dialogs.h"
#include "protocol/qt_serial_port_control.h"
#include "tools/program_info.h"
#include "usb/adapter_layer.h"

// The desktop program takes no command line: settings.ini and the language
// files beside it configure everything.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quellon-view"));
    QApplication::setApplicationVersion(QString::fromLatin1(quellon::kProgramVersion));
    // Desktops find the window's icon and name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("quellon-view"));
    quellon::QtUserDialogs dialogs;
    quellon::UsbAdapterLayer adapters;
    quellon::QtSerialPortControl serialPort;

    quellon::MainWindowServices services;
    services.programFolder = QCoreApplication::applicationDirPath();
    services.dialogs = &dialogs;
    services.adapters = &adapters;
    services.serialPort = &serialPort;

    quellon::MainWindow window(services);
    dialogs.SetParent(&window);
    window.show();
    return QApplication::exec();
}
