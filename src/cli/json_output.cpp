// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.h"

#include <cstdio>

#include <QJsonDocument>

namespace quellon::cli {

void WriteJson(const QJsonObject& root) {
    const QByteArray utf8 = QJsonDocument(root).toJson(QJsonDocument::Indented);
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
}

}  // namespace quellon::cli
