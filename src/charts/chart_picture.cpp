// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_picture.h"

#include <string_view>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace quellon {

namespace {

void Draw(QChart& chart, QPainter& painter, QSize size) {
    const QRectF target(QPointF(0, 0), QSizeF(size));
    chart.scene()->render(&painter, target, chart.sceneBoundingRect());
}

QByteArray PictureBytes(QChart& chart, QSize size, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Pdf) {
        // One point per pixel: the page is as large as the picture would be.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(chart, painter, size);
    } else if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter(&svg);
        Draw(chart, painter, size);
    } else {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            Draw(chart, painter, size);
        }
        image.save(&buffer, "PNG");
    }
    return bytes;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOfName(const QString& path) {
    for (const auto& [extension, format] :
         {std::pair{".png", PictureFormat::Png}, std::pair{".svg", PictureFormat::Svg},
          std::pair{".pdf", PictureFormat::Pdf}}) {
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) {
            return format;
        }
    }
    return std::nullopt;
}

PictureFormat PictureFormatFor(const QString& path) {
    return PictureFormatOfName(path).value_or(PictureFormat::Png);
}

FileWriteResult SaveChartPicture(QChart& chart, QSize size, const QString& path) {
    // A chart of its own gets a scene for the drawing and the size asked for.
    QGraphicsScene ownScene;
    if (chart.scene() == nullptr) {
        ownScene.addItem(&chart);
        chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
        chart.layout()->activate();
    } else {
        size = chart.size().toSize();
    }
    const QByteArray bytes = PictureBytes(chart, size, PictureFormatFor(path));
    if (chart.scene() == &ownScene) {
        ownScene.removeItem(&chart);
    }
    return WriteOutput(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace quellon
