// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_option.h"

#include <algorithm>

namespace quellon::cli {

QCommandLineOption OutputOption(const QString& description, const QString& valueName) {
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")}, description,
                              valueName);
}

QString OutputName(const CommandLine& line) {
    return line.Value(QStringLiteral("output")).value_or(QString());
}

std::optional<QString> ReadOutputOption(const CommandLine& line, const OutputRule& rule,
                                        QString& output) {
    output = OutputName(line);
    if (output.isEmpty()) {
        return rule.Required ? std::optional(QStringLiteral("-o is missing")) : std::nullopt;
    }
    const bool namedRight = rule.Endings.isEmpty() || output == QLatin1String("-") ||
                            std::ranges::any_of(rule.Endings, [&output](const QString& ending) {
                                return output.endsWith(ending, Qt::CaseInsensitive);
                            });
    if (!namedRight) {
        return QStringLiteral("-o takes a name ending in %1").arg(OneOfText(rule.Endings));
    }
    return std::nullopt;
}

int OutputWrittenStatus(const CommandLine& line, const CommandMessages& messages,
                        const QString& output, const FileWriteResult& written) {
    if (!written.Ok) {
        line.PrintError(messages.CannotWrite(output, written.Reason));
        return 1;
    }
    return 0;
}

}  // namespace quellon::cli
