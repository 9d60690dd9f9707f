// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include "cli/cli_command.h"
#include "cli/commands.h"

using quellon::cli::CliCommand;

namespace {

const std::vector<CliCommand> kCommands = {
#include "cli/command_table.inc"
};

void PrintOverview() {
    std::printf(
        "usage: quellon <command> [options]\n\n"
        "Reads out the handheld measuring instrument from a shell.\n\ncommands:\n");
    for (const CliCommand& c : kCommands) {
        std::printf("  %-10s %s\n", c.name, c.summary);
    }
    std::printf(
        "\n'quellon <command> --help' describes a command.\n\n"
        "The commands use the window's settings.ini: the one beside the program when\n"
        "it may be written there, else the user's own copy in\n"
        "$XDG_CONFIG_HOME/quellon-view/settings.ini (~/.config/quellon-view/).\n");
}

const CliCommand* FindCommand(const char* name) {
    for (const CliCommand& c : kCommands) {
        if (std::strcmp(name, c.name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// A graphical command draws without a display unless another platform is asked for.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    const CliCommand* command = argc > 1 ? FindCommand(argv[1]) : nullptr;
    if (command == nullptr || !command->graphical) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        PrintOverview();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    if (const CliCommand* c = FindCommand(name.toLocal8Bit().constData())) {
        return c->run(args);
    }
    std::fprintf(stderr, "quellon: unknown command '%s' (see 'quellon --help')\n",
                 name.toLocal8Bit().constData());
    return 2;
}
