// SPDX-License-Identifier: GPL-3.0-or-later
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "cli/cli_command.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/private_runtime_dir.h"
#include "tools/program_info.h"

using quellon::cli::CliCommand;

namespace {

const std::vector<CliCommand> kCommands = {
#include "cli/command_table.inc"
};

QString Overview() {
    QString text = QStringLiteral(
        "usage: quellon <command> [options]\n"
        "       quellon --help | --version\n\n"
        "Reads out the handheld measuring instrument from a shell.\n\ncommands:\n");
    for (const CliCommand& c : kCommands) {
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromLatin1(c.Name).leftJustified(10), QLatin1String(c.Summary));
    }
    return text +
           QStringLiteral(
               "\n'quellon <command> --help' describes a command; 'quellon --version'\n"
               "prints the version.\n\n"
               "The commands use the window's settings.ini: the one beside the program when\n"
               "it may be written there, else the user's own copy in\n"
               "$XDG_CONFIG_HOME/quellon-view/settings.ini (~/.config/quellon-view/).\n"
               "Exit status: 0 on success, 1 when the work failed, 2 for wrong arguments.\n");
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

const CliCommand* FindCommand(const QString& name) {
    for (const CliCommand& c : kCommands) {
        if (name == QLatin1String(c.Name)) {
            return &c;
        }
    }
    return nullptr;
}

// A graphical command draws without a display unless another platform is asked
// for, and gets a runtime folder (which `runtimeDir` keeps) where it has none.
std::unique_ptr<QCoreApplication> MakeApplication(
    int& argc, char** argv, std::optional<quellon::cli::PrivateRuntimeDir>& runtimeDir) {
    const CliCommand* command = argc > 1 ? FindCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (command == nullptr || !command->Graphical) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    runtimeDir.emplace();
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<quellon::cli::PrivateRuntimeDir> runtimeDir;
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv, runtimeDir);
    // Qt sets the C library's locale from the environment; numbers written by
    // any library (printf's %f, %G) keep a point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");

    // Options before the command are the tool's own; the rest is the command's.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(quellon::cli::HelpOption());
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("the version")));
    if (!parser.parse(QCoreApplication::arguments())) {
        Print(stderr, QStringLiteral("quellon: %1 (see 'quellon --help')\n")
                          .arg(quellon::cli::ParseErrorText(parser)));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        Print(stdout, Overview());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("quellon %s\n", quellon::kProgramVersion);
        return 0;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        Print(stderr, Overview());
        return 2;
    }
    const QString name = args.takeFirst();
    if (const CliCommand* c = FindCommand(name)) {
        return c->Run(args);
    }
    Print(stderr,
          QStringLiteral("quellon: unknown command '%1' (see 'quellon --help')\n").arg(name));
    return 2;
}
