// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_pages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>

#include "charts/chart_period.h"
#include "charts/series_chart.h"

namespace quellon {

namespace {

// Sizes in points (1/72 inch).
constexpr double kMargin = 48;
// Taken off the body's height in PaintReport, where it makes room for the footer strip.
constexpr double kFooterGap = 14;
constexpr double kBodySize = 9.5;
constexpr double kTitleSize = 16;
constexpr double kHeadingSize = 12;
constexpr double kTableSize = 7;
// Floor for FitTable, so a table with very many columns stops shrinking here.
constexpr double kSmallestTableSize = 4;
// Counts on both sides of a cell's text, and above and below it in a row's height.
constexpr double kCellPadding = 2.5;
constexpr double kGap = 8;
// The chart is laid out at this size in its own pixels and drawn scaled into
// the page's width, so that its texts come out at a reading size.
constexpr QSizeF kChartLayout{820, 480};

// The pixel size is four times the size in points, so 9.5 points become 38 whole pixels where
// rounding to 9 or 10 would show. Measurements and drawing must both apply kFontUnit to get back
// to points.
QFont Font(double size, bool bold = false) {
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * 4))));  // quarter points
    font.setBold(bold);
    // Without ligatures: a reader searching the text for "flow" finds it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Fonts are sized in quarter points; the painter draws them at a quarter.
constexpr double kFontUnit = 0.25;

// Wraps in the font's own units: the width in points is divided by kFontUnit, and the height found
// is multiplied by it. DrawText lays its text out in the same units, so both should break lines at
// the same places.
double TextHeight(const QFont& font, double width, const QString& text) {
    const QFontMetricsF metrics(font);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, width / kFontUnit, 1e6), Qt::TextWordWrap, text);
    return bounds.height() * kFontUnit;
}

double TextWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text) * kFontUnit;
}

// Moves the origin to the rectangle's corner before scaling, so only the text and its box are in
// quarter points. The saved state is restored, since blocks share one painter and the next one
// expects points again.
void DrawText(QPainter& painter, const QFont& font, const QRectF& rect, int flags,
              const QString& text) {
    painter.save();
    painter.setFont(font);
    painter.translate(rect.topLeft());
    painter.scale(kFontUnit, kFontUnit);
    painter.drawText(QRectF(0, 0, rect.width() / kFontUnit, rect.height() / kFontUnit), flags,
                     text);
    painter.restore();
}

// One piece of a page: its height in points and how to paint it at a place.
struct Block {
    double Height = 0;
    // Called only after all pages are laid out, so whatever it captures must live until then.
    std::function<void(QPainter&, const QRectF&)> Paint;
    bool NewPage = false;            // starts on a fresh page
    // Not owned; it points to another block of the same report.
    const Block* Heading = nullptr;  // repeated above it when it opens a page
};

// A block and its distance in points from the top of the body. The block is not owned, so the list
// from ReportBlocks must outlive the pages.
struct PlacedBlock {
    const Block* What;
    double Top;
};

// Puts the blocks on pages of `bodyHeight` points.
std::vector<std::vector<PlacedBlock>> FlowOnPages(const std::vector<std::unique_ptr<Block>>& blocks,
                                                  double bodyHeight) {
    // Starting with one page means a report without blocks still has a page to carry the footer.
    std::vector<std::vector<PlacedBlock>> pages(1);
    double y = 0;
    for (const std::unique_ptr<Block>& b : blocks) {
        // A block higher than the whole body is placed at the top of a page, because y > 0 keeps
        // it from asking for a fresh page again.
        const bool full = y > 0 && y + b->Height > bodyHeight;
        if ((b->NewPage && y > 0) || full) {
            pages.emplace_back();
            y = 0;
            // Only an overflow repeats the heading. With a body of 732 points, a row 13 high at y
            // = 725 would end at 738, so it moves to a new page: the heading goes to 0 and the row
            // to 13.
            if (b->Heading != nullptr && full) {
                pages.back().push_back({b->Heading, y});
                y += b->Heading->Height;
            }
        }
        pages.back().push_back({b.get(), y});
        y += b->Height;
    }
    return pages;
}

// Builds the blocks of a report for a body `width` points wide.
class BlockMaker {
public:
    explicit BlockMaker(double width) : width_(width) {}

    // Ends the maker's use: the blocks move out, but each stays at its address, so Heading
    // pointers remain valid.
    std::vector<std::unique_ptr<Block>> Take() { return std::move(blocks_); }

    // The reference lets the caller set NewPage or Heading afterwards. It survives later calls
    // because the vector holds pointers, and growing it does not move the blocks.
    Block& Add(double height, std::function<void(QPainter&, const QRectF&)> paint) {
        blocks_.push_back(std::make_unique<Block>(Block{height, std::move(paint)}));
        return *blocks_.back();
    }
    void Space(double height) {
        Add(height, [](QPainter&, const QRectF&) {});
    }
    Block& Text(const QString& text, const QFont& font, int flags = Qt::AlignLeft) {
        // An empty text still takes up the height of its font.
        const double height =
            std::max(TextHeight(font, width_, text), font.pixelSize() * kFontUnit);
        // The lambda keeps copies, as the arguments may be temporaries that are gone when the page
        // is painted.
        return Add(height, [text, font, flags](QPainter& p, const QRectF& r) {
            DrawText(p, font, r, flags | Qt::TextWordWrap, text);
        });
    }
    void Fields(const std::vector<ReportField>& fields);
    void Chart(const ReportSeries& series, const SeriesChartTexts& texts);
    void Table(const ReportTable& table, bool repeatHeading);

private:
    double width_;
    std::vector<std::unique_ptr<Block>> blocks_;
};

// Two passes: the first finds one label width for all fields so that the values line up, the
// second adds a block per field, as high as the taller of its two wrapped texts.
void BlockMaker::Fields(const std::vector<ReportField>& fields) {
    const QFont label = Font(kBodySize, true);
    const QFont value = Font(kBodySize);
    double labelWidth = 0;
    for (const ReportField& f : fields) {
        labelWidth = std::max(labelWidth, TextWidth(label, f.Label));
    }
    // The label column takes at most a third of the width. At 499 points, a widest label of 90
    // gives 102, while one of 200 is held to about 166 and wraps.
    labelWidth = std::min(labelWidth + 12, width_ / 3);
    for (const ReportField& f : fields) {
        const double height = std::max(TextHeight(value, width_ - labelWidth, f.Value),
                                       TextHeight(label, labelWidth, f.Label)) +
                              2;
        Add(height, [f, label, value, labelWidth](QPainter& p, const QRectF& r) {
            DrawText(p, label, QRectF(r.left(), r.top(), labelWidth, r.height()), Qt::TextWordWrap,
                     f.Label);
            DrawText(p, value,
                     QRectF(r.left() + labelWidth, r.top(), r.width() - labelWidth, r.height()),
                     Qt::TextWordWrap, f.Value);
        });
    }
}

// Captures the series by reference, so the ReportContent must stay alive and unchanged until
// painting is over. The chart itself is built only when its page is painted.
void BlockMaker::Chart(const ReportSeries& series, const SeriesChartTexts& texts) {
    // Keeps the proportions of kChartLayout, so the scaled chart fills its block: 499 points of
    // width give about 292 of height.
    const double height = width_ * kChartLayout.height() / kChartLayout.width();
    Add(height, [&series, texts](QPainter& p, const QRectF& r) {
        const std::unique_ptr<QChart> chart = BuildSeriesChart(series.Plot, texts);
        QGraphicsScene scene;
        scene.addItem(chart.get());
        chart->setGeometry(QRectF(QPointF(0, 0), kChartLayout));
        if (series.AxisSpan) {
            ShowSpan(*chart, series.Plot, *series.AxisSpan);
        }
        // A graphics layout normally waits for an event before it takes effect; nothing runs the
        // event loop here, so it is applied before rendering.
        chart->layout()->activate();
        scene.render(&p, r, chart->sceneBoundingRect());
        // The scene would delete an item it still holds, and the unique_ptr would then delete the
        // chart a second time.
        scene.removeItem(chart.get());
    });
}

// The table's font size and column widths: the natural widths at the table's
// size, the font made smaller when they do not fit the page's width.
struct TableGeometry {
    QFont Font;
    QFont HeadingFont;
    std::vector<double> Widths;
};

// The widths of the table's columns at a font size: each as wide as its
// widest cell, heading included.
std::vector<double> NaturalWidths(const ReportTable& table, double size) {
    const QFont font = Font(size);
    const QFont bold = Font(size, true);
    std::vector<double> widths(static_cast<std::size_t>(table.Headings.size()), 0);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const auto column = static_cast<qsizetype>(c);
        widths[c] = TextWidth(bold, table.Headings[column]);
        for (const QStringList& row : table.Rows) {
            // A row may have fewer cells than there are headings; cells beyond the headings are
            // not measured.
            if (column < row.size()) {
                widths[c] = std::max(widths[c], TextWidth(font, row[column]));
            }
        }
        widths[c] += 2 * kCellPadding;
    }
    return widths;
}

// Measures at kTableSize first and measures again only if the total is too wide, so the widths
// belong to the font returned.
TableGeometry FitTable(const ReportTable& table, double width) {
    double size = kTableSize;
    std::vector<double> widths = NaturalWidths(table, size);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total > width) {
        // The padding does not shrink with the font and sizes round to quarter points, so 2% is
        // held back. A total of 600 in a width of 499 gives 7 * 499 / 600 * 0.98, about 5.7
        // points.
        size = std::max(kSmallestTableSize, size * width / total * 0.98);
        widths = NaturalWidths(table, size);
    }
    return {Font(size), Font(size, true), widths};
}

// Draws a heading or a data row cell by cell. `numeric` needs an entry for each column in
// g.Widths, while `cells` may be shorter and leaves the remaining cells blank.
void PaintRow(QPainter& p, const QRectF& r, const TableGeometry& g, const QStringList& cells,
              const std::vector<bool>& numeric, bool heading) {
    double x = r.left();
    p.save();
    // Filled before the loop, so that the grid and the texts lie on top of the grey.
    if (heading) {
        p.fillRect(QRectF(r.left(), r.top(), std::accumulate(g.Widths.begin(), g.Widths.end(), 0.0),
                          r.height()),
                   QColor(0xe8, 0xe8, 0xe8));
    }
    const QPen grid(QColor(0x99, 0x99, 0x99), 0.4);
    for (std::size_t c = 0; c < g.Widths.size(); ++c) {
        const QRectF cell(x, r.top(), g.Widths[c], r.height());
        p.setPen(grid);
        p.drawRect(cell);
        p.setPen(Qt::black);
        const QString text =
            static_cast<qsizetype>(c) < cells.size() ? cells[static_cast<qsizetype>(c)] : QString();
        // Headings stay left-aligned over numeric columns too. Without word wrap each cell keeps
        // to one line, which the fixed row height relies on.
        const int align =
            (numeric[c] && !heading ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        DrawText(p, heading ? g.HeadingFont : g.Font,
                 cell.adjusted(kCellPadding, 0, -kCellPadding, 0), align, text);
        x += g.Widths[c];
    }
    p.restore();
}

// Adds one block per row, so a long table can break between any two rows.
void BlockMaker::Table(const ReportTable& table, bool repeatHeading) {
    // Shared by the heading and all rows, which keeps the columns aligned across pages and spares
    // each block a copy.
    const auto g = std::make_shared<TableGeometry>(FitTable(table, width_));
    const double rowHeight = QFontMetricsF(g->Font).lineSpacing() * kFontUnit + 2 * kCellPadding;
    const std::vector<bool> numeric = table.Numeric;
    Block& heading = Add(rowHeight, [g, table, numeric](QPainter& p, const QRectF& r) {
        PaintRow(p, r, *g, table.Headings, numeric, true);
    });
    const Block* const headingBlock = &heading;
    for (const QStringList& cells : table.Rows) {
        Block& row = Add(rowHeight, [g, cells, numeric](QPainter& p, const QRectF& r) {
            PaintRow(p, r, *g, cells, numeric, false);
        });
        // Without repeatHeading, rows that run over to a new page follow there with no heading.
        row.Heading = repeatHeading ? headingBlock : nullptr;
    }
}

// Every block of the report, in reading order.
std::vector<std::unique_ptr<Block>> ReportBlocks(const ReportContent& c, double width) {
    BlockMaker make(width);
    for (const QString& line : c.CompanyLines) {
        make.Text(line, Font(line == c.CompanyLines.front() ? kHeadingSize : kBodySize,
                             line == c.CompanyLines.front()));
    }
    make.Space(kGap * 2);
    make.Text(c.Title, Font(kTitleSize, true));
    make.Text(c.MadeLine, Font(kBodySize));
    make.Space(kGap);
    if (!c.Job.empty()) {
        make.Text(c.JobHeading, Font(kHeadingSize, true));
        make.Fields(c.Job);
        make.Space(kGap);
    }
    if (c.Series.empty()) {
        make.Text(c.NoSeries, Font(kBodySize));
    }
    for (std::size_t i = 0; i < c.Series.size(); ++i) {
        const ReportSeries& s = c.Series[i];
        // The first series continues below the report's header and job; each later one opens a
        // page.
        make.Text(s.Heading, Font(kHeadingSize, true)).NewPage = i > 0;
        make.Fields(s.Fields);
        make.Space(kGap);
        make.Chart(s, c.ChartTexts);
        make.Space(kGap);
        make.Text(c.StatisticsHeading, Font(kBodySize, true));
        make.Space(2);
        make.Table(s.Statistics, false);
        for (const QString& remark : s.StatisticsRemarks) {
            make.Text(remark, Font(kBodySize, false));
        }
    }
    // A second pass over the series puts the appendix after all plots and statistics.
    for (const ReportSeries& s : c.Series) {
        if (s.Records.Headings.isEmpty()) {
            continue;
        }
        // Both texts are filled in by one call, so a percent sign with a digit in the first is not
        // taken for a place marker.
        make.Text(QStringLiteral("%1 \u2013 %2").arg(c.RecordsHeading, s.Heading),
                  Font(kHeadingSize, true))
            .NewPage = true;
        make.Space(2);
        make.Table(s.Records, true);
    }
    return make.Take();
}

// `page` counts from 1.
void PaintFooter(QPainter& p, const QRectF& footer, const ReportContent& c, int page, int pages) {
    const QFont font = Font(kTableSize);
    p.save();
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.4));
    p.drawLine(footer.topLeft(), footer.topRight());
    p.restore();
    const QRectF text = footer.adjusted(0, 3, 0, 0);
    // Each arg() replaces the lowest marker left, so the page goes in first and the number of
    // pages second.
    DrawText(p, font, text, Qt::AlignLeft | Qt::AlignTop, c.PageFooter.arg(page).arg(pages));
    DrawText(p, font, text, Qt::AlignRight | Qt::AlignTop, c.ProgramLine);
}

}  // namespace

// Lays out every page before painting the first, because each footer needs the total. The count is
// at least 1 on success, which leaves 0 free to report a failed begin().
int PaintReport(QPagedPaintDevice& device, const ReportContent& content) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return 0;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Points, whatever the device's resolution.
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    const QSizeF page(device.width() / scale, device.height() / scale);
    // A4, about 595 by 842 points, leaves a body of 499 by 732.
    const QRectF body(kMargin, kMargin, page.width() - 2 * kMargin,
                      page.height() - 2 * kMargin - kFooterGap);
    const std::vector<std::unique_ptr<Block>> blocks = ReportBlocks(content, body.width());
    const std::vector<std::vector<PlacedBlock>> pages = FlowOnPages(blocks, body.height());
    const int count = static_cast<int>(pages.size());
    for (int n = 0; n < count; ++n) {
        // Beginning to paint already opens the first page.
        if (n > 0) {
            device.newPage();
        }
        for (const PlacedBlock& placed : pages[static_cast<std::size_t>(n)]) {
            placed.What->Paint(painter, QRectF(body.left(), body.top() + placed.Top, body.width(),
                                               placed.What->Height));
        }
        PaintFooter(painter,
                    QRectF(body.left(), body.bottom() + kFooterGap / 2, body.width(), kFooterGap),
                    content, n + 1, count);
    }
    painter.end();
    return count;
}

}  // namespace quellon
