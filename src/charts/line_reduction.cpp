// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/line_reduction.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quellon {

namespace {

// Collects the points of one line column by column into pieces.
class PieceBuilder {
public:
    // Keeps a reference, so the stretch must outlive the builder. An empty or reversed stretch
    // gets scale 0 instead of a division by zero.
    explicit PieceBuilder(const DrawnStretch& stretch)
        : stretch_(stretch),
          scale_(stretch.To > stretch.From ? stretch.Columns / (stretch.To - stretch.From) : 0) {}

    // Column -1 holds the records before the stretch, Columns those after it.
    int ColumnOf(qreal x) const {
        if (x < stretch_.From) {
            return -1;
        }
        if (x > stretch_.To) {
            return stretch_.Columns;
        }
        // The right edge itself belongs to the last column: with 50 columns over 0 to 100, x = 100
        // computes to 50 and is drawn back to 49.
        return std::min(static_cast<int>((x - stretch_.From) * scale_), stretch_.Columns - 1);
    }

    void Add(QPointF p) {
        const int column = ColumnOf(p.x());
        // Points are expected column after column; a change of column writes out the extremes of
        // the one before.
        if (column != column_) {
            Flush();
            column_ = column;
        }
        // Before the stretch only the last record counts: it leads the line in.
        if (!low_ || column < 0 || p.y() < low_->y()) {
            low_ = p;
        }
        if (!high_ || column < 0 || p.y() > high_->y()) {
            high_ = p;
        }
    }

    void Close() {
        Flush();
        // A piece wholly beside the stretch draws nothing in it.
        if (inside_ || (before_ && after_)) {
            pieces_.push_back(std::move(piece_));
        }
        piece_.clear();
        inside_ = before_ = after_ = false;
    }

    std::vector<QList<QPointF>> Take() {
        Close();
        return std::move(pieces_);
    }

private:
    void Flush() {
        if (!low_) {
            return;
        }
        // The two extremes go out in the order of their x, so the line doesn't run backwards; if
        // they are the same point, it is added once.
        const bool lowFirst = low_->x() <= high_->x();
        piece_.append(lowFirst ? *low_ : *high_);
        if (*low_ != *high_) {
            piece_.append(lowFirst ? *high_ : *low_);
        }
        before_ = before_ || column_ < 0;
        after_ = after_ || column_ >= stretch_.Columns;
        inside_ = inside_ || (column_ >= 0 && column_ < stretch_.Columns);
        low_.reset();
        high_.reset();
    }

    const DrawnStretch& stretch_;
    qreal scale_;
    std::vector<QList<QPointF>> pieces_;
    QList<QPointF> piece_;
    // No column has this number, so the first point always sets the column.
    int column_ = -2;
    std::optional<QPointF> low_, high_;
    bool inside_ = false, before_ = false, after_ = false;
};

}  // namespace

std::vector<QList<QPointF>> ReduceLine(const PlottedSeries& series, const PlottedLine& line,
                                       const DrawnStretch& stretch) {
    PieceBuilder pieces(stretch);
    std::optional<qreal> lastValid;
    bool gap = false;
    for (std::size_t r = 0; r < line.Values.size() && r < series.X.size(); ++r) {
        if (series.PauseBefore[r]) {
            pieces.Close();
            lastValid.reset();
            gap = false;
        }
        const std::optional<double>& value = line.Values[r];
        if (!value) {
            // Invalid values ahead of the first valid one, or straight after a pause, are no gap:
            // there is no line to interrupt yet.
            gap = lastValid.has_value();
            continue;
        }
        const qreal x = series.X[r];
        // The gap is measured between the valid records around it. With a SmallestGap of 5 and the
        // last valid x at 100, a value at 104 continues the piece and one at 105 starts a new one.
        if (gap && x - *lastValid >= stretch.SmallestGap) {
            pieces.Close();
        }
        gap = false;
        pieces.Add(QPointF(x, *value));
        lastValid = x;
        if (x > stretch.To) {
            break;  // the first record beyond the stretch ends the line there
        }
    }
    return pieces.Take();
}

}  // namespace quellon
