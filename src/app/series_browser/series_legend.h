// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QChart;

namespace quellon {

// The legend of a series chart below its view: an entry for each line (a
// square in its colour and its name), in as many centred rows as the width
// needs, never broken inside an entry (the chart's own legend puts all
// entries in one row and shortens them). Clicking an entry shows or hides
// its line as a click on the chart's own entry does; a hidden line's entry is
// dimmed. Its height follows from its width; it measures each entry once.
class SeriesLegend : public QWidget {
    Q_OBJECT
public:
    explicit SeriesLegend(QWidget* parent);

    // Shows the entries of `chart`, whose own legend it hides.
    void Follow(QChart* chart);

    // The entries' names, in their order.
    QStringList EntryNames() const;
    // Clicks entry `entry`, as the mouse does.
    void ClickEntry(int entry);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        QString Name;
        QColor Colour;  // of the square; grey while the line is hidden
        bool Shown = true;
        int Marker = 0;  // among the chart legend's markers
        int Width = 0;   // of square, gap and name
    };

    void ShowEntries();
    void MeasureEntries();
    // Where each entry lies at `width`, in rows centred across it.
    std::vector<QRect> Places(int width) const;
    int EntryAt(QPoint point) const;

    QPointer<QChart> chart_;
    std::vector<Entry> entries_;
};

}  // namespace quellon
