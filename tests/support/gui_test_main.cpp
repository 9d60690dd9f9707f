// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Window tests need a QApplication (offscreen platform under ctest).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Complete reads are archived in the user's data folder, their listing is
    // kept in the cache folder and the window keeps the log of its last read in
    // the state folder: never the real ones.
    const QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", dataHome.filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dataHome.filePath(QStringLiteral("cache")).toLocal8Bit());
    return RUN_ALL_TESTS();
}
