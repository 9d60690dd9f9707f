// SPDX-License-Identifier: GPL-3.0-or-later
// Which settings file the program uses: beside it when it may write there and
// is not installed, otherwise the user's own copy. Read-only folders stop root only through a
// child process running as "nobody".
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/ini_test_folder.h"
#include "settings/settings_location.h"
#include "support/unprivileged_child.h"

namespace quellon {
namespace {

using test::IniTestFolder;

constexpr const char* kShipped = "[SYSTEM]\nlanguage=0\n[UNITS]\nflow=1\n";

// A program folder with its settings.ini and a configuration home that the
// unprivileged child may write into.
class SettingsPlaces {
public:
    SettingsPlaces() {
        QFile::setPermissions(root_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther);
        QDir(root_.path()).mkpath(QStringLiteral("program"));
        QDir(root_.path()).mkpath(QStringLiteral("config"));
        QFile file(Shipped());
        valid_ = file.open(QIODevice::WriteOnly) && file.write(kShipped) > 0;
        file.close();
        valid_ =
            valid_ && QFile::setPermissions(ConfigHome(), QFile::ReadOther | QFile::WriteOther |
                                                              QFile::ExeOther | QFile::ReadOwner |
                                                              QFile::WriteOwner | QFile::ExeOwner);
    }
    ~SettingsPlaces() {
        // Writable again, so the temporary folder can be removed.
        SetWritable(ProgramFolder(), true);
        SetWritable(Shipped(), true);
    }
    SettingsPlaces(const SettingsPlaces&) = delete;
    SettingsPlaces& operator=(const SettingsPlaces&) = delete;

    bool IsValid() const { return valid_; }
    QString ProgramFolder() const { return root_.filePath(QStringLiteral("program")); }
    QString Shipped() const { return ProgramFolder() + QStringLiteral("/settings.ini"); }
    QString ConfigHome() const { return root_.filePath(QStringLiteral("config")); }
    QString UserFile() const { return ConfigHome() + QStringLiteral("/quellon-view/settings.ini"); }

    static bool SetWritable(const QString& path, bool writable) {
        const bool folder = QFileInfo(path).isDir();
        QFile::Permissions p = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (folder) {
            p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        }
        // For everybody: under root the program runs as "nobody".
        if (writable) {
            p |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        }
        return QFile::setPermissions(path, p);
    }

    // The settings file as the program (without root's rights) picks it.
    std::optional<QString> Pick() const {
        const std::optional<QByteArray> picked = test::RunAsUnprivileged(
            [this] { return ActiveSettingsFile(ProgramFolder(), ConfigHome()).toUtf8(); });
        return picked ? std::optional<QString>(QString::fromUtf8(*picked)) : std::nullopt;
    }

private:
    QTemporaryDir root_;
    bool valid_ = false;
};

struct PlaceCase {
    const char* Name;
    bool FolderWritable;
    bool FileWritable;
    bool Beside;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.Name;
}

class SettingsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlace, BesideTheProgramOnlyWhenItMayBeReplacedThere) {
    SettingsPlaces places;
    ASSERT_TRUE(places.IsValid());
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.Shipped(), GetParam().FileWritable));
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.ProgramFolder(), GetParam().FolderWritable));

    const std::optional<QString> picked = places.Pick();
    ASSERT_TRUE(picked.has_value());
    if (GetParam().Beside) {
        EXPECT_EQ(*picked, places.Shipped());
        EXPECT_FALSE(QFileInfo::exists(places.ConfigHome() + QStringLiteral("/quellon-view")));
    } else {
        EXPECT_EQ(*picked, places.UserFile());
        EXPECT_EQ(IniTestFolder::Read(places.UserFile()), kShipped);
    }
    EXPECT_EQ(IniTestFolder::Read(places.Shipped()), kShipped);
}

INSTANTIATE_TEST_SUITE_P(Permissions, SettingsPlace,
                         ::testing::Values(PlaceCase{"Writable", true, true, true},
                                           PlaceCase{"ReadOnlyFolder", false, true, false},
                                           PlaceCase{"ReadOnlyFile", true, false, false},
                                           PlaceCase{"Installed", false, false, false}),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST(SettingsPlace, TheUsersCopyIsMadeOnceAndKeepsTheirChoices) {
    SettingsPlaces places;
    ASSERT_TRUE(places.IsValid());
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.ProgramFolder(), false));
    ASSERT_EQ(places.Pick(), places.UserFile());

    const std::optional<QByteArray> changed = test::RunAsUnprivileged([&places] {
        QFile user(places.UserFile());
        const bool ok = user.open(QIODevice::WriteOnly) && user.write("[UNITS]\nflow=4\n") > 0;
        return QByteArray(ok ? "1" : "0");
    });
    ASSERT_EQ(changed, QByteArray("1"));
    EXPECT_EQ(places.Pick(), places.UserFile());
    EXPECT_EQ(IniTestFolder::Read(places.UserFile()), "[UNITS]\nflow=4\n");
}

TEST(SettingsPlace, WithoutAPlaceForTheCopyTheShippedFileIsRead) {
    SettingsPlaces places;
    ASSERT_TRUE(places.IsValid());
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.ProgramFolder(), false));
    // A file where the folder of the copy would go.
    QFile blocker(places.ConfigHome() + QStringLiteral("/quellon-view"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(places.Pick(), places.Shipped());
}

// Root may write an installed program's folder, yet its choices go to its own
// copy too; without a place for the copy, the shipped file is still not picked.
TEST(SettingsPlace, AnInstalledProgramNeverPicksTheFileItShips) {
    SettingsPlaces places;
    ASSERT_TRUE(places.IsValid());
    QFile mark(places.ProgramFolder() + u'/' + QLatin1String(kInstalledMarkName));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    ASSERT_TRUE(IsInstalledProgramFolder(places.ProgramFolder()));
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.Shipped(), true));
    ASSERT_TRUE(SettingsPlaces::SetWritable(places.ProgramFolder(), true));

    EXPECT_EQ(places.Pick(), places.UserFile());
    EXPECT_EQ(ActiveSettingsFile(places.ProgramFolder(), places.ConfigHome()), places.UserFile());
    EXPECT_EQ(IniTestFolder::Read(places.UserFile()), kShipped);

    ASSERT_TRUE(QFile::remove(places.UserFile()));
    ASSERT_TRUE(QDir(places.ConfigHome()).rmdir(QStringLiteral("quellon-view")));
    QFile blocker(places.ConfigHome() + QStringLiteral("/quellon-view"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(ActiveSettingsFile(places.ProgramFolder(), places.ConfigHome()), places.UserFile());
    EXPECT_EQ(IniTestFolder::Read(places.Shipped()), kShipped);
}

TEST(SettingsPlace, ConfigHomeFollowsTheBaseDirectoryRules) {
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/user");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(UserConfigHome(), QStringLiteral("/somewhere/config"));
    // A relative or empty value is not a configuration folder.
    qputenv("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(UserConfigHome(), QStringLiteral("/home/user/.config"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigHome(), QStringLiteral("/home/user/.config"));
    qputenv("HOME", oldHome);
    if (!oldXdg.isNull()) {
        qputenv("XDG_CONFIG_HOME", oldXdg);
    }
}

TEST(LanguageFileLocation, RelativeNamesAreBelowTheProgramFolder) {
    const QString folder = QStringLiteral("/usr/lib/quellon-view");
    EXPECT_EQ(LanguageFileFor(folder, QStringLiteral("language/english.lng")),
              QStringLiteral("/usr/lib/quellon-view/language/english.lng"));
    EXPECT_EQ(LanguageFileFor(folder, QStringLiteral("/home/user/mine.lng")),
              QStringLiteral("/home/user/mine.lng"));
    EXPECT_EQ(LanguageFileFor(folder, {}), QStringLiteral("/usr/lib/quellon-view/"));
}

}  // namespace
}  // namespace quellon
