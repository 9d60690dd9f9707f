// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include "files/atomic_file.h"

class QChart;

namespace quellon {

enum class PictureFormat { Png, Svg };

// SVG for a name ending in ".svg" (any case), PNG for every other name.
PictureFormat PictureFormatFor(const QString& path);

// Writes the chart, laid out at `size` pixels, as a picture. The file is replaced
// only when the whole picture is written; "-" writes to standard output. A chart shown in a view
// keeps its size and zoom in the view; it is drawn as it is shown there.
FileWriteResult SaveChartPicture(QChart& chart, QSize size, const QString& path);

}  // namespace quellon
