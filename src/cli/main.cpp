#include <cstdio>
#include <vector>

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
    std::printf("\n'quellon <command> --help' describes a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        PrintOverview();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& c : kCommands) {
        if (name == QLatin1String(c.name)) {
            return c.run(args);
        }
    }
    std::fprintf(stderr, "quellon: unknown command '%s' (see 'quellon --help')\n",
                 name.toLocal8Bit().constData());
    return 2;
}
