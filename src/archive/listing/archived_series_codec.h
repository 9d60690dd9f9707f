// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>

#include "archive/listing/archive_listing.h"

namespace quellon {

// The series of an archived read as the listing's cache keeps them.
QByteArray EncodeArchivedSeries(const std::vector<ArchivedSeries>& series);

// The series back; nullopt when the bytes are not what EncodeArchivedSeries
// gave (a damaged or older cache), so that the file is read again.
std::optional<std::vector<ArchivedSeries>> DecodeArchivedSeries(const QByteArray& bytes);

}  // namespace quellon
