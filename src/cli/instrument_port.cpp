// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/instrument_port.h"

#include <optional>

namespace quellon::cli {

OptionTaken TakePortSearchOption(const QStringList& arguments, qsizetype& i,
                                 PortSearchOptions& options) {
    QString name = arguments[i];
    std::optional<QString> value;
    if (const qsizetype eq = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && eq > 0) {
        value = name.mid(eq + 1);
        name = name.left(eq);
    }
    QString* target = nullptr;
    if (name == QLatin1String("--port")) {
        target = &options.port;
    } else if (name == QLatin1String("--sysfs")) {
        target = &options.sysfsRoot;
    } else if (name == QLatin1String("--dev")) {
        target = &options.deviceDir;
    } else {
        return OptionTaken::No;
    }
    if (!value) {
        if (i + 1 >= arguments.size()) {
            return OptionTaken::MissingValue;
        }
        value = arguments[++i];
    }
    if (value->isEmpty()) {
        return OptionTaken::MissingValue;
    }
    *target = *value;
    return OptionTaken::Yes;
}

}  // namespace quellon::cli
