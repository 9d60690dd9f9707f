// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_legend.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QSet>
#include <QXYSeries>

namespace quellon {

// Draws the legend as rich text in which each entry is a link holding the index of its marker in
// the chart's hidden legend. A click goes from the link to that marker's clicked signal, whose
// handlers do the switching, and the text is then rebuilt from the visibility of the series.
SeriesLegend::SeriesLegend(QWidget* parent) : WrappedLabel(parent) {
    setObjectName(QStringLiteral("SeriesLegend"));
    setAlignment(Qt::AlignHCenter);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        if (chart_ == nullptr) {
            return;
        }
        const QList<QLegendMarker*> markers = chart_->legend()->markers();
        const qsizetype index = link.toLongLong();
        // The chart may have lost series since the text was built, so the index is checked against
        // the present markers.
        if (index >= 0 && index < markers.size()) {
            emit markers[index]->clicked();
            ShowEntries();
        }
    });
}

QSize SeriesLegend::sizeHint() const {
    return minimumSizeHint();
}

QSize SeriesLegend::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

void SeriesLegend::Follow(QChart* chart) {
    chart_ = chart;
    if (chart_ != nullptr) {
        chart_->legend()->hide();
    }
    ShowEntries();
}

void SeriesLegend::ShowEntries() {
    QString html;
    const QList<QLegendMarker*> markers =
        chart_ != nullptr ? chart_->legend()->markers() : QList<QLegendMarker*>();
    // Segments with the same plotLine value share one entry. Values 0, 0, 1 give two entries with
    // links 0 and 2, since a link counts markers, not entries.
    QSet<int> lines;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QLegendMarker* marker = markers[i];
        // A line's first segment holds its entry; further ones have none.
        if (lines.contains(marker->series()->property("plotLine").toInt())) {
            continue;
        }
        lines.insert(marker->series()->property("plotLine").toInt());
        const bool shown = marker->series()->isVisible();
        const auto* line = qobject_cast<QXYSeries*>(marker->series());
        const QString colour =
            shown && line != nullptr ? line->color().name() : QStringLiteral("#bbbbbb");
        // An entry never breaks inside; the rows break between entries.
        const QString label =
            marker->label().toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        // The last arg call fills its three places in one pass, so a percent sign in a label is
        // not taken for a placeholder. The plain space at the end is where a row may break.
        html += QStringLiteral(
                    "<a href=\"%1\" style=\"text-decoration:none; color:%3\">"
                    "<span style=\"color:%2\">&#9632;</span>&nbsp;%4</a>&nbsp;&nbsp; ")
                    .arg(i)
                    .arg(colour, shown ? palette().text().color().name() : colour, label);
    }
    setText(html);
}

}  // namespace quellon
