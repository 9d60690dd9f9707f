// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

namespace quellon::cli {

// A command's machine-readable answer on stdout: indented JSON in UTF-8,
// whatever the locale.
void WriteJson(const QJsonObject& root);

}  // namespace quellon::cli
