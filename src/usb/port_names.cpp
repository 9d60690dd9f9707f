// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/port_names.h"

#include <algorithm>

namespace quellon {

QString ComPortName(int comNumber) {
    return QStringLiteral("COM%1").arg(comNumber);
}

QString UsbTtyName(int ttyNumber) {
    return QLatin1String(kUsbTtyPrefix) + QString::number(ttyNumber);
}

QString ResolvePortName(const QString& name, const QString& deviceFolder) {
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    if (trimmed.contains(QLatin1Char('/'))) {
        return trimmed;
    }
    if (trimmed.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(3);
        bool ok = false;
        const int number = digits.toInt(&ok, 10);
        const bool allDigits =
            !digits.isEmpty() &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        if (!ok || !allDigits || number < 1) {
            return {};
        }
        return deviceFolder + QLatin1Char('/') + UsbTtyName(TtyNumberOfCom(number));
    }
    return deviceFolder + QLatin1Char('/') + trimmed;
}

}  // namespace quellon
