// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/line_settings.h"

#include <QStringList>

namespace quellon {

std::optional<LineSettings> ParseLineSettings(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    LineSettings settings;

    bool ok = false;
    settings.BaudRate = parts[0].trimmed().toInt(&ok, 10);
    if (!ok || settings.BaudRate <= 0) {
        return std::nullopt;
    }

    const QString parity = parts[1].trimmed().toLower();
    if (parity == QLatin1String("n")) {
        settings.ParityMode = LineSettings::Parity::None;
    } else if (parity == QLatin1String("e")) {
        settings.ParityMode = LineSettings::Parity::Even;
    } else if (parity == QLatin1String("o")) {
        settings.ParityMode = LineSettings::Parity::Odd;
    } else if (parity == QLatin1String("m")) {
        settings.ParityMode = LineSettings::Parity::Mark;
    } else if (parity == QLatin1String("s")) {
        settings.ParityMode = LineSettings::Parity::Space;
    } else {
        return std::nullopt;
    }

    settings.DataBits = parts[2].trimmed().toInt(&ok, 10);
    if (!ok || settings.DataBits < 5 || settings.DataBits > 8) {
        return std::nullopt;
    }

    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1")) {
        settings.Stop = LineSettings::StopBits::One;
    } else if (stop == QLatin1String("1.5")) {
        settings.Stop = LineSettings::StopBits::OneAndHalf;
    } else if (stop == QLatin1String("2")) {
        settings.Stop = LineSettings::StopBits::Two;
    } else {
        return std::nullopt;
    }
    return settings;
}

}  // namespace quellon
