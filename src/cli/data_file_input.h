// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "device/device_image.h"

namespace quellon::cli {

// The image held by a data file, or nothing with the reason in `error`.
std::optional<DeviceImageArray> ReadImageFile(const QString& dataFile, QString& error);

}  // namespace quellon::cli
