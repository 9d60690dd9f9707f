// SPDX-License-Identifier: GPL-3.0-or-later
// The build installed with "cmake --install" into a temporary prefix: the
// installed programs keep the settings in the user's configuration folder,
// even where they could write the folder they are in (as root can), and leave
// the shipped settings.ini as it is.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "files/data_file.h"
#include "sim/demo_memory.h"

namespace quellon {
namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(InstalledProgram, KeepsTheSettingsInTheUsersFolderEvenWhereItMayWriteItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    QProcess install;
    install.start(QStringLiteral(QUELLON_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QUELLON_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString programs = prefix + QStringLiteral("/lib/quellon-view");
    const QByteArray shipped = Read(programs + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(shipped.contains("[UNITS]"));
    // The folder may be written, as root may write any.
    ASSERT_TRUE(QFile::setPermissions(programs + QStringLiteral("/settings.ini"),
                                      QFile::ReadOwner | QFile::WriteOwner));

    const std::vector<std::uint8_t> memory = BuildDemoMemory();
    DeviceImageArray image{};
    std::copy(memory.begin(), memory.end(), image.begin());
    const QString data = dir.filePath(QStringLiteral("demo.dat"));
    ASSERT_TRUE(SaveDataFile(data, image).Ok);

    QProcess quellon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    quellon.setProcessEnvironment(env);
    quellon.start(prefix + QStringLiteral("/bin/quellon"),
                  {QStringLiteral("export"), data, QStringLiteral("-o"),
                   dir.filePath(QStringLiteral("demo.csv"))});
    ASSERT_TRUE(quellon.waitForFinished(60000));
    ASSERT_EQ(quellon.exitCode(), 0) << quellon.readAllStandardError().toStdString();

    EXPECT_EQ(Read(dir.filePath(QStringLiteral("config/quellon-view/settings.ini"))), shipped);
    EXPECT_EQ(Read(programs + QStringLiteral("/settings.ini")), shipped);
}

}  // namespace
}  // namespace quellon
