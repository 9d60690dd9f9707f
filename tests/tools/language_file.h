// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace quellon::test {

// A language file with the Help menu's texts, each one telling its key apart.
inline QString WriteHelpMenuLanguageFile(const QDir& folder) {
    QString path = folder.filePath(QStringLiteral("english.lng"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The empty path reports the failure; the fixture's SetUp checks for it.
        return {};
    }
    // The tools share "header" and "error". Of the paired keys, the plain one is the installer's
    // and the one ending in 1 the cleaner's, as with "not_found" and "not_found1". The tests
    // compare these texts word for word.
    file.write(
        "[dialog]\r\n"
        "msg_info=Information\r\n"
        "open_error=No program found to show the version history.\r\n"
        "[usb]\r\n"
        "header=USB driver\r\n"
        "error=Error\r\n"
        "install=Install the USB driver now?\r\n"
        "clean=Remove the USB driver now?\r\n"
        "not_found=The driver installer is missing.\r\n"
        "not_found1=The driver cleaner is missing.\r\n"
        "setup_error=The driver installer could not be started.\r\n"
        "setup_error1=The driver cleaner could not be started.\r\n");
    return path;
}

}  // namespace quellon::test
