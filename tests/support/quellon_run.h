// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quellon::test {

struct QuellonRun {
    int ExitCode = -1;  // -1: did not end normally
    QByteArray Out;
    QByteArray Err;
};

// The built command-line tool (from QUELLON_BIN_DIR).
inline QString QuellonProgram() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUELLON_BIN_DIR"),
                                                          QStringLiteral(".")) +
           QStringLiteral("/quellon");
}

// Runs a program to its end in the given environment; its output goes to
// pipes, never to a terminal.
inline QuellonRun RunProgramIn(const QProcessEnvironment& environment, const QString& program,
                               const QStringList& arguments, int timeoutMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    const bool ended = p.waitForFinished(timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), p.readAllStandardError()};
}

// Runs a program to its end in this process's environment.
inline QuellonRun RunProgram(const QString& program, const QStringList& arguments,
                             int timeoutMs = 60000) {
    return RunProgramIn(QProcessEnvironment::systemEnvironment(), program, arguments, timeoutMs);
}

inline QuellonRun RunQuellon(const QStringList& arguments, int timeoutMs = 60000) {
    return RunProgram(QuellonProgram(), arguments, timeoutMs);
}

// A language file installed beside the built program: "deutsch.lng",
// "english.lng" or "nederlands.lng".
inline QString ShippedLanguageFile(const char* name) {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUELLON_BIN_DIR"),
                                                          QStringLiteral(".")) +
           QStringLiteral("/language/") + QLatin1String(name);
}

// quellon with its messages in English, whatever the settings' language.
inline QuellonRun RunQuellonInEnglish(const QStringList& arguments, int timeoutMs = 60000) {
    return RunQuellon(
        arguments + QStringList{QStringLiteral("--language"), ShippedLanguageFile("english.lng")},
        timeoutMs);
}

}  // namespace quellon::test
