// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/drawn_lines.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPointer>
#include <QValueAxis>

#include "charts/line_reduction.h"

namespace quellon {

namespace {

class LineDrawer : public QObject {
public:
    LineDrawer(QChart& chart, QAbstractAxis* horizontal, std::shared_ptr<const PlottedChart> lines,
               std::vector<DrawnLineStyle> styles)
        : QObject(&chart),
          chart_(chart),
          horizontal_(horizontal),
          lines_(std::move(lines)),
          styles_(std::move(styles)),
          pieces_(styles_.size()),
          visible_(styles_.size(), true),
          needed_(styles_.size(), 1) {
        for (std::size_t s = 0; s < styles_.size(); ++s) {
            AddPiece(s);
            QLegendMarker* marker = chart_.legend()->markers(pieces_[s].front()).value(0);
            if (marker != nullptr) {
                connect(marker, &QLegendMarker::clicked, this,
                        [this, s, marker] { Show(s, marker, !visible_[s]); });
            }
        }
    }

    // Lines are drawn once the chart is laid out, and again only when what
    // the axis shows or the plot's width changed.
    void Redraw() {
        DrawnStretch stretch = Stretch();
        if (stretch.Columns < 1 || !(stretch.To > stretch.From) ||
            (stretch.From == drawn_.From && stretch.To == drawn_.To &&
             stretch.Columns == drawn_.Columns)) {
            return;
        }
        drawn_ = stretch;
        bool surplus = false;
        const qreal pixels = stretch.Columns;
        for (std::size_t s = 0; s < styles_.size(); ++s) {
            const PlottedLine& line = lines_->Lines[styles_[s].Line];
            // A column as wide as the pen: the extremes within it are drawn
            // over each other anyway. A gap narrower than the pen lies under
            // the caps of its ends.
            const qreal pen = std::max<qreal>(styles_[s].Pen.widthF(), 1);
            DrawnStretch columns = stretch;
            columns.Columns = std::max(1, static_cast<int>(std::ceil(pixels / pen)));
            columns.SmallestGap = pen * (stretch.To - stretch.From) / pixels;
            std::vector<QList<QPointF>> points =
                ReduceLine(lines_->Series[line.Series], line, columns);
            if (points.empty()) {
                points.emplace_back();
            }
            std::vector<QLineSeries*>& pieces = pieces_[s];
            while (pieces.size() < points.size()) {
                AddPiece(s);
            }
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const QList<QPointF> piece = p < points.size() ? points[p] : QList<QPointF>();
                // A point between two gaps would draw nothing as a line.
                pieces[p]->setPointsVisible(piece.size() == 1);
                pieces[p]->replace(piece);
            }
            if (pieces.size() > points.size()) {
                needed_[s] = points.size();
                surplus = true;
            }
        }
        // A zoom redraws while the chart walks its series: pieces no longer
        // needed are emptied at once and removed once the zoom is over.
        if (surplus) {
            QMetaObject::invokeMethod(this, &LineDrawer::RemoveSurplusPieces, Qt::QueuedConnection);
        }
    }

private:
    void AddPiece(std::size_t s) {
        const DrawnLineStyle& style = styles_[s];
        auto* piece = new QLineSeries(&chart_);
        piece->setName(style.Name);
        piece->setProperty(kPlotLineProperty, static_cast<int>(style.Line));
        piece->setPen(style.Pen);
        piece->setVisible(visible_[s]);
        chart_.addSeries(piece);
        piece->attachAxis(horizontal_);
        piece->attachAxis(style.Vertical);
        if (!pieces_[s].empty()) {
            // Only the first piece of a line has a legend entry.
            for (QLegendMarker* marker : chart_.legend()->markers(piece)) {
                marker->setVisible(false);
            }
        }
        pieces_[s].push_back(piece);
    }

    // The entry stays, dimmed while its line is hidden.
    void Show(std::size_t s, QLegendMarker* marker, bool visible) {
        visible_[s] = visible;
        for (QLineSeries* piece : pieces_[s]) {
            piece->setVisible(visible);
        }
        marker->setVisible(true);
        QColor label = marker->labelBrush().color();
        label.setAlphaF(visible ? 1.0f : 0.4f);
        marker->setLabelBrush(label);
    }

    DrawnStretch Stretch() const {
        DrawnStretch stretch;
        if (const auto* time = qobject_cast<const QDateTimeAxis*>(horizontal_)) {
            stretch.From = static_cast<qreal>(time->min().toMSecsSinceEpoch());
            stretch.To = static_cast<qreal>(time->max().toMSecsSinceEpoch());
        } else if (const auto* values = qobject_cast<const QValueAxis*>(horizontal_)) {
            stretch.From = values->min();
            stretch.To = values->max();
        }
        stretch.Columns = static_cast<int>(std::ceil(chart_.plotArea().width()));
        return stretch;
    }

    void RemoveSurplusPieces() {
        for (std::size_t s = 0; s < pieces_.size(); ++s) {
            std::vector<QLineSeries*>& pieces = pieces_[s];
            while (pieces.size() > std::max<std::size_t>(needed_[s], 1) &&
                   pieces.back()->count() == 0) {
                const std::unique_ptr<QLineSeries> removed(pieces.back());
                pieces.pop_back();
                chart_.removeSeries(removed.get());
            }
        }
    }

    QChart& chart_;
    QAbstractAxis* horizontal_;
    std::shared_ptr<const PlottedChart> lines_;
    std::vector<DrawnLineStyle> styles_;
    std::vector<std::vector<QLineSeries*>> pieces_;  // of each style, owned by the chart
    std::vector<bool> visible_;
    std::vector<std::size_t> needed_;  // pieces each style needed when last drawn
    DrawnStretch drawn_{0, 0, 0, 0};   // what the lines were drawn for last
};

}  // namespace

std::function<void()> DrawLines(QChart& chart, QAbstractAxis* horizontal,
                                std::shared_ptr<const PlottedChart> lines,
                                std::vector<DrawnLineStyle> styles) {
    const QPointer<LineDrawer> drawer =
        new LineDrawer(chart, horizontal, std::move(lines), std::move(styles));
    return [drawer] {
        if (drawer) {
            drawer->Redraw();
        }
    };
}

}  // namespace quellon
