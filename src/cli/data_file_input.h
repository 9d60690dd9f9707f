// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "cli/command_messages.h"
#include "device/device_image.h"

namespace quellon::cli {

// The image held by a data file, or nothing with the reason in `error`, in the
// words of `messages`.
std::optional<DeviceImageArray> ReadImageFile(const QString& dataFile,
                                              const CommandMessages& messages, QString& error);

}  // namespace quellon::cli
