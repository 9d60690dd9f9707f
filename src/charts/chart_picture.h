// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QSize>
#include <QString>

#include "files/atomic_file.h"

class QChart;

namespace quellon {

enum class PictureFormat { Png, Svg, Pdf };

// The format a name's extension (any case) asks for: ".png", ".svg" or ".pdf";
// nothing for any other name.
std::optional<PictureFormat> PictureFormatOfName(const QString& path);

// That format, PNG for every other name (a save dialog's name without a known
// extension).
PictureFormat PictureFormatFor(const QString& path);

// Writes the chart, laid out at `size` pixels, as a picture (a PDF page of
// `size` points, its texts as text). The file is replaced
// only when the whole picture is written; "-" writes to standard output. A chart shown in a view
// keeps its size and zoom in the view; it is drawn as it is shown there.
FileWriteResult SaveChartPicture(QChart& chart, QSize size, const QString& path);

}  // namespace quellon
