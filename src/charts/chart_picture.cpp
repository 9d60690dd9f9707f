// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_picture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLineF>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace quellon {

namespace {

// The part of the segment from a to b inside `clip` (Liang and Barsky):
// nothing when the segment misses it.
std::optional<QLineF> ClippedSegment(QPointF a, QPointF b, const QRectF& clip) {
    // Points on the segment are a + d * t with t from 0 to 1. Each edge of the clip narrows that
    // range, and what is left between enter and leave is the part inside.
    const QPointF d = b - a;
    double enter = 0;
    double leave = 1;
    const std::array<std::pair<double, double>, 4> edges = {
        std::pair{-d.x(), a.x() - clip.left()}, std::pair{d.x(), clip.right() - a.x()},
        std::pair{-d.y(), a.y() - clip.top()}, std::pair{d.y(), clip.bottom() - a.y()}};
    for (const auto& [p, q] : edges) {
        // The segment runs parallel to this edge, so dividing is impossible: it either lies wholly
        // beyond the edge (q below 0) or is not limited by it. Two equal points pass here for all
        // four edges.
        if (p == 0) {
            if (q < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q / p;
        // A negative p means the segment crosses the edge inwards, a positive one outwards. With a
        // clip from 0 to 10, a segment from (-5, 5) to (15, 5) enters at 0.25 and leaves at 0.75,
        // giving (0, 5) to (10, 5).
        if (p < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) {
        return std::nullopt;
    }
    return QLineF(a + d * enter, a + d * leave);
}

// The line of `series` in scene coordinates, clipped to `clip`: the SVG
// generator ignores a painter's clip, so the lines are cut here.
void DrawClippedLine(QChart& chart, QLineSeries& series, const QRectF& clip, QPainter& painter) {
    const QList<QPointF> points = series.points();
    QList<QPointF> piece;
    // Draws the connected points gathered so far as one polyline, so that a dash pattern runs on
    // across them, and starts afresh. A lone point is dropped.
    const auto flush = [&] {
        if (piece.size() > 1) {
            painter.drawPolyline(piece);
        }
        piece.clear();
    };
    const auto scene = [&](QPointF value) {
        return chart.mapToScene(chart.mapToPosition(value, &series));
    };
    // A series of one point has no segment for the loop below, so it is drawn as a dot.
    if (points.size() == 1 && clip.contains(scene(points.front()))) {
        painter.drawEllipse(scene(points.front()), series.pen().widthF(), series.pen().widthF());
    }
    for (qsizetype i = 1; i < points.size(); ++i) {
        const std::optional<QLineF> part =
            ClippedSegment(scene(points[i - 1]), scene(points[i]), clip);
        if (!part) {
            flush();
            continue;
        }
        // The segment joins the piece only where the last one ended. When the line left the clip
        // and comes back, it enters at another point and needs a polyline of its own, or a stroke
        // would run along the edge.
        if (piece.isEmpty() || piece.back() != part->p1()) {
            flush();
            piece.append(part->p1());
        }
        piece.append(part->p2());
    }
    flush();
}

// The chart as shown, its lines cut at the plot area's edge.
void Draw(QChart& chart, QPainter& painter, QSize size) {
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const QRectF source = chart.sceneBoundingRect();
    // The scene draws everything but the lines, which are drawn cut below.
    std::vector<std::pair<QLineSeries*, qreal>> lines;
    // Opacity is set to 0 instead of hiding the series, which leaves its visible state alone. The
    // former value is noted first, both to restore it and to draw with it.
    for (QAbstractSeries* s : chart.series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (line != nullptr && line->isVisible() && line->opacity() > 0) {
            lines.emplace_back(line, line->opacity());
            line->setOpacity(0);
        }
    }
    chart.scene()->render(&painter, target, source);
    // Restored before the lines are drawn by hand, so the chart is left as it was found.
    for (const auto& [line, opacity] : lines) {
        line->setOpacity(opacity);
    }
    painter.save();
    // Moves the chart's corner to the origin and scales to the target: with a source of 400 x 300
    // at (10, 20) and a target of 800 x 600, scene point (410, 320) lands on (800, 600). The last
    // argument keeps any transform the painter already has.
    painter.setTransform(
        QTransform::fromScale(target.width() / source.width(), target.height() / source.height())
            .translate(-source.left(), -source.top()),
        true);
    const QRectF clip = chart.mapRectToScene(chart.plotArea());
    for (const auto& [line, opacity] : lines) {
        painter.setOpacity(opacity);
        painter.setPen(line->pen());
        painter.setBrush(line->pen().color());
        DrawClippedLine(chart, *line, clip, painter);
    }
    painter.restore();
}

QByteArray PictureBytes(QChart& chart, QSize size, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Pdf) {
        // One point per pixel: the page is as large as the picture would be.
        QPdfWriter pdf(&buffer);
        // At 72 dots per inch one painter unit is one point, so Draw can use the pixel size
        // unchanged.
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
        // A new QImage has undefined contents, so it needs filling before anything is painted.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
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
        // Lays the chart out at once instead of at the next event, because Draw needs the plot
        // area now.
        chart.layout()->activate();
    } else {
        // A chart already in a scene is drawn at its own size; the size passed in is not used.
        size = chart.size().toSize();
    }
    const QByteArray bytes = PictureBytes(chart, size, PictureFormatFor(path));
    // A scene deletes the items it still holds when it is destroyed, so the chart is taken out
    // again to stay with its owner.
    if (chart.scene() == &ownScene) {
        ownScene.removeItem(&chart);
    }
    return WriteOutput(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace quellon
