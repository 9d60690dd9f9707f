// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include <QLabel>
#include <QString>

namespace quellon {

// A label that wraps its text at word boundaries and measures its height for
// each width once for the text and font it has: layouts ask for the same
// widths many times over, and a label measures its whole text for each.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable QString measuredText_;
    mutable std::map<int, int> heights_;  // for each width measured
};

}  // namespace quellon
