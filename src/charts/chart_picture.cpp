// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_picture.h"

#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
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
    if (format == PictureFormat::Svg) {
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

PictureFormat PictureFormatFor(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? PictureFormat::Svg
                                                                     : PictureFormat::Png;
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
