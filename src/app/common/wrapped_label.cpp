// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/wrapped_label.h"

namespace quellon {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const {
    if (text() != measuredText_) {
        measuredText_ = text();
        heights_.clear();
    }
    const auto known = heights_.find(width);
    if (known != heights_.end()) {
        return known->second;
    }
    return heights_[width] = QLabel::heightForWidth(width);
}

void WrappedLabel::changeEvent(QEvent* event) {
    // A new font or style measures the text anew.
    heights_.clear();
    QLabel::changeEvent(event);
}

}  // namespace quellon
