// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/series_legend.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QXYSeries>

namespace quellon {

namespace {

// Draws a chart's legend as centred rows of clickable names, in place of the chart's own, which is
// hidden but still supplies the markers. ShowEntries copies the markers into entries, one for each
// plotted line, and measures them; Places lays them out, and height, painting and hit test all use
// that layout. A click is passed on to the marker, after which the entries are read again. The
// copies do not follow the chart by themselves: Follow or ShowEntries must run after its series
// change.
const QColor kHiddenColour(0xbb, 0xbb, 0xbb);
const QString kSquare = QStringLiteral("\u25A0");

// A name as its row shows it: a line break or other control byte of a
// measuring point becomes a blank, so that it is measured as it is drawn.
QString OneRow(QString name) {
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return name;
}

}  // namespace

SeriesLegend::SeriesLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SeriesLegend"));
    // Without tracking, moves arrive only while a button is held and the cursor would not change
    // over an entry.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, since the number of rows depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SeriesLegend::Follow(QChart* chart) {
    chart_ = chart;
    if (chart_ != nullptr) {
        chart_->legend()->hide();
    }
    ShowEntries();
}

QStringList SeriesLegend::EntryNames() const {
    QStringList names;
    for (const Entry& entry : entries_) {
        names << entry.Name;
    }
    return names;
}

// Takes an index into the entries, not the markers; -1, as EntryAt gives beside the entries, does
// nothing.
void SeriesLegend::ClickEntry(int entry) {
    if (chart_ == nullptr || entry < 0 || entry >= static_cast<int>(entries_.size())) {
        return;
    }
    const QList<QLegendMarker*> markers = chart_->legend()->markers();
    const int marker = entries_[static_cast<std::size_t>(entry)].Marker;
    if (marker < markers.size()) {
        // Emitted on the marker's behalf, so what is connected to it acts as if the chart's own
        // legend had been clicked; the entries are then read again to show the new visibility.
        emit markers[marker]->clicked();
        ShowEntries();
    }
}

void SeriesLegend::ShowEntries() {
    entries_.clear();
    const QList<QLegendMarker*> markers =
        chart_ != nullptr ? chart_->legend()->markers() : QList<QLegendMarker*>();
    QSet<int> lines;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QAbstractSeries* series = markers[i]->series();
        // A line's first piece holds its entry; further ones have none.
        const int line = series->property("plotLine").toInt();
        if (lines.contains(line)) {
            continue;
        }
        lines.insert(line);
        const bool shown = series->isVisible();
        const auto* xy = qobject_cast<QXYSeries*>(series);
        // Keeps the marker's index, which runs ahead of the entry's once a further piece has been
        // skipped.
        entries_.push_back({OneRow(markers[i]->label()),
                            shown && xy != nullptr ? xy->color() : kHiddenColour, shown,
                            static_cast<int>(i), 0});
    }
    MeasureEntries();
    updateGeometry();
    update();
}

void SeriesLegend::MeasureEntries() {
    // Whole pixels that hold the text however its glyphs are rounded.
    const QFontMetricsF metrics(font());
    for (Entry& entry : entries_) {
        entry.Width = static_cast<int>(
            std::ceil(metrics.horizontalAdvance(kSquare + QLatin1Char(' ') + entry.Name)) + 1);
    }
}

// Fills rows from the left and centres each when it is full. With a width of 100, a gap of 10 and
// entries of 40, 40 and 30, the first two take 90 and move right by 5; the third would reach 130,
// so it starts a second row and moves by 35.
std::vector<QRect> SeriesLegend::Places(int width) const {
    const QFontMetrics metrics(font());
    const int gap = metrics.horizontalAdvance(QStringLiteral("   "));
    const int rowHeight = metrics.lineSpacing();
    std::vector<QRect> places;
    std::size_t rowStart = 0;
    int x = 0;
    int y = 0;
    // Centres the entries from rowStart on in a row `used` wide.
    const auto centre = [&](int used) {
        const int shift = std::max(0, (width - used) / 2);
        for (std::size_t p = rowStart; p < places.size(); ++p) {
            places[p].translate(shift, 0);
        }
    };
    for (const Entry& entry : entries_) {
        // The test for x > 0 keeps an entry wider than the window on the row it starts, instead of
        // leaving an empty row above it.
        if (x > 0 && x + gap + entry.Width > width) {
            centre(x);
            rowStart = places.size();
            x = 0;
            y += rowHeight;
        }
        x += x > 0 ? gap : 0;
        places.emplace_back(x, y, std::min(entry.Width, std::max(width, 1)), rowHeight);
        x += entry.Width;
    }
    // The last row is closed by no further entry, so it is centred here.
    centre(x);
    return places;
}

int SeriesLegend::heightForWidth(int width) const {
    const std::vector<QRect> places = Places(width);
    // QRect's bottom() is top + height - 1, hence the + 1. Without entries one row's height
    // remains.
    return places.empty() ? fontMetrics().lineSpacing() : places.back().bottom() + 1;
}

QSize SeriesLegend::sizeHint() const {
    return minimumSizeHint();
}

// No minimum width, so that long names never keep the window from being narrowed; they wrap or are
// shortened instead.
QSize SeriesLegend::minimumSizeHint() const {
    return {0, fontMetrics().lineSpacing()};
}

void SeriesLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int square = metrics.horizontalAdvance(kSquare + QLatin1Char(' '));
    const std::vector<QRect> places = Places(width());
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const Entry& entry = entries_[e];
        // Places returns one rectangle for each entry in the same order, so one index serves both.
        const QRect& place = places[e];
        painter.setPen(entry.Colour);
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, kSquare);
        painter.setPen(entry.Shown ? palette().text().color() : kHiddenColour);
        // Only a window narrower than one entry shortens it.
        const QRect name = place.adjusted(square, 0, 0, 0);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         place.width() < entry.Width
                             ? metrics.elidedText(entry.Name, Qt::ElideRight, name.width())
                             : entry.Name);
    }
}

int SeriesLegend::EntryAt(QPoint point) const {
    const std::vector<QRect> places = Places(width());
    for (std::size_t e = 0; e < places.size(); ++e) {
        if (places[e].contains(point)) {
            return static_cast<int>(e);
        }
    }
    return -1;
}

void SeriesLegend::mouseMoveEvent(QMouseEvent* event) {
    setCursor(EntryAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void SeriesLegend::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ClickEntry(EntryAt(event->position().toPoint()));
    }
    QWidget::mouseReleaseEvent(event);
}

void SeriesLegend::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The widths are stored with the entries and would otherwise remain those of the old font.
        MeasureEntries();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace quellon
