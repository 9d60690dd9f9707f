// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kept_layout.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QWidget>

#include "settings/window_sizes.h"

namespace quellon {

namespace {

// The layout is written this long after the user's last change to it.
constexpr int kKeepDelayMs = 800;
// A column fitted to its texts is made no wider: the rest is in the tooltip.
constexpr int kWidestFittedColumn = 260;
constexpr int kNarrowestColumn = 24;
// Fitting looks at this many rows only: the texts of thousands of reads would
// take the window's thread for seconds.
constexpr int kFittedRows = 100;

std::vector<int> Widths(const QHeaderView& header) {
    std::vector<int> widths;
    for (int c = 0; c < header.count(); ++c) {
        widths.push_back(header.sectionSize(c));
    }
    return widths;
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
        list.Header->resizeSections(QHeaderView::ResizeToContents);
        for (int c = 0; c < list.Header->count(); ++c) {
            list.Header->resizeSection(c,
                                       std::min(list.Header->sectionSize(c), kWidestFittedColumn));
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
