// SPDX-License-Identifier: GPL-3.0-or-later
// The word-wrapped label measures its height anew when its text or font changes.
#include <gtest/gtest.h>

#include <QFont>
#include <QString>

#include "app/common/wrapped_label.h"

namespace quellon::test {
namespace {

TEST(WrappedLabel, MeasuresAgainForANewTextOrFont) {
    WrappedLabel label(nullptr);
    label.setText(QStringLiteral("short"));
    const int oneRow = label.heightForWidth(120);
    label.setText(QString(QStringLiteral("word ")).repeated(60));
    const int rows = label.heightForWidth(120);
    EXPECT_GT(rows, 3 * oneRow);
    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label.setFont(larger);
    EXPECT_GT(label.heightForWidth(120), rows);
}

}  // namespace
}  // namespace quellon::test
