// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/kept_layout.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

#include "settings/window_sizes.h"

namespace quellon {

namespace {

// The layout is written this long after the user's last change to it.
constexpr int kKeepDelayMs = 800;
// A column fitted to its texts is made no wider: the rest is in the tooltip.
constexpr int kWidestFittedColumn = 260;
constexpr int kNarrowestColumn = 24;
// Fitting looks at this many rows only: measuring the texts of thousands of
// reads would hold up the window's thread.
constexpr int kFittedRows = 50;

std::vector<int> Widths(const QHeaderView& header) {
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(header.count()));
    for (int c = 0; c < header.count(); ++c) {
        widths.push_back(header.sectionSize(c));
    }
    return widths;
}

// The widest cell of `column` in the first kFittedRows rows of `view`, taken
// depth first, as the view's delegate draws them; in a tree's first column
// with the indentation of their level.
int SampledWidth(const QAbstractItemView& view, int column) {
    const QAbstractItemModel& model = *view.model();
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    int widest = 0;
    int sampled = 0;
    const auto visit = [&](const auto& self, const QModelIndex& parent, int level) -> void {
        for (int r = 0; r < model.rowCount(parent) && sampled < kFittedRows; ++r) {
            ++sampled;
            int width = view.sizeHintForIndex(model.index(r, column, parent)).width();
            if (tree != nullptr && column == 0) {
                width += tree->indentation() * (level + (tree->rootIsDecorated() ? 1 : 0));
            }
            widest = std::max(widest, width);
            self(self, model.index(r, 0, parent), level + 1);
        }
    };
    visit(visit, QModelIndex(), 0);
    return widest;
}

}  // namespace

KeptLayout::KeptLayout(const IniAccess& ini, QWidget& window, std::string sizeKey,
                       std::vector<List> lists)
    : QObject(&window),
      ini_(ini),
      window_(window),
      sizeKey_(std::move(sizeKey)),
      lists_(std::move(lists)) {
    keepSoon_.setSingleShot(true);
    keepSoon_.setInterval(kKeepDelayMs);
    connect(&keepSoon_, &QTimer::timeout, this, &KeptLayout::Keep);
    window_.installEventFilter(this);
    for (const List& list : lists_) {
        list.Header->setResizeContentsPrecision(kFittedRows);
        connect(list.Header, &QHeaderView::sectionResized, this, [this] {
            if (columnsSettled_ && window_.isVisible()) {
                keepSoon_.start();
            }
        });
    }
}

void KeptLayout::SetSettingsFile(const QString& settingsFile) {
    settingsFile_ = settingsFile;
    std::vector<std::vector<int>> kept;
    for (const List& list : lists_) {
        std::optional<std::vector<int>> widths =
            RememberedWidths(settingsFile_, list.Key, list.Header->count());
        if (!widths) {
            return;
        }
        kept.push_back(std::move(*widths));
    }
    for (std::size_t l = 0; l < lists_.size(); ++l) {
        for (int c = 0; c < lists_[l].Header->count(); ++c) {
            lists_[l].Header->resizeSection(
                c, std::max(kept[l][static_cast<std::size_t>(c)], kNarrowestColumn));
        }
    }
    columnsSettled_ = true;
}

void KeptLayout::FitColumns(bool rowsShown) {
    for (const List& list : lists_) {
        for (int c = 0; c < list.Header->count(); ++c) {
            const int fitted =
                std::max(list.Header->sectionSizeHint(c), SampledWidth(*list.View, c));
            list.Header->resizeSection(c,
                                       std::clamp(fitted, kNarrowestColumn, kWidestFittedColumn));
        }
    }
    columnsSettled_ = rowsShown;
}

void KeptLayout::Keep() {
    keepSoon_.stop();
    RememberSize(ini_, settingsFile_, sizeKey_, window_.size());
    if (columnsSettled_) {
        for (const List& list : lists_) {
            RememberWidths(ini_, settingsFile_, list.Key, Widths(*list.Header));
        }
    }
}

bool KeptLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Resize && window_.isVisible()) {
            keepSoon_.start();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            Keep();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quellon
