// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/adapter_rule.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quellon {

namespace {

std::optional<QByteArray> ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

QStringList DefaultUdevRuleFolders() {
    return {QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
            QStringLiteral("/usr/local/lib/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
            QStringLiteral("/lib/udev/rules.d")};
}

AdapterRuleState FindAdapterRule(const QStringList& ruleFolders, const QString& shippedRule) {
    for (const QString& folder : ruleFolders) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kAdapterRuleName));
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        const std::optional<QByteArray> shipped = ReadAll(shippedRule);
        const std::optional<QByteArray> found = ReadAll(path);
        const bool same =
            !shipped || found == shipped || found == QByteArray(kRuleCopyMark) + '\n' + *shipped;
        return {same ? AdapterRuleState::Kind::Installed : AdapterRuleState::Kind::Different, path};
    }
    return {};
}

}  // namespace quellon
