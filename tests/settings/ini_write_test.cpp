// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "settings/ini_access.h"
#include "settings/ini_test_folder.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::IniTestFolder;
using test::ScriptedDialogs;

struct WriteCase {
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;
    const char* Value;
    std::string After;
};

const WriteCase kWriteCases[] = {
    {"ReplacesInPlaceKeepingCommentsAndCrLf",
     "; units chosen in the main window\r\n[UNITS]\r\nflow=1\r\n; temperature next\r\n"
     "temp = 0\r\nspeed=1\r\n\r\n[SYSTEM]\r\ntemp=9\r\n",
     "units", "TEMP", "2",
     "; units chosen in the main window\r\n[UNITS]\r\nflow=1\r\n; temperature next\r\n"
     "temp=2\r\nspeed=1\r\n\r\n[SYSTEM]\r\ntemp=9\r\n"},
    {"KeepsStoredKeySpelling", "[SYSTEM]\nLanguage=0\n", "SYSTEM", "language", "1",
     "[SYSTEM]\nLanguage=1\n"},
    {"NewKeyAfterLastEntryOfItsSection", "[SYSTEM]\nlanguage=0\n; comment\n\n[UNITS]\nflow=1\n",
     "SYSTEM", "service_mode", "0",
     "[SYSTEM]\nlanguage=0\nservice_mode=0\n; comment\n\n[UNITS]\nflow=1\n"},
    {"NewKeyInEmptySection", "[UNITS]\r\n[SYSTEM]\r\n", "UNITS", "temp", "2",
     "[UNITS]\r\ntemp=2\r\n[SYSTEM]\r\n"},
    {"NewSectionAtTheEnd", "[SYSTEM]\r\nlanguage=0\r\n", "UNITS", "temp", "2",
     "[SYSTEM]\r\nlanguage=0\r\n[UNITS]\r\ntemp=2\r\n"},
    {"NewSectionAfterLastLineWithoutLineEnd", "[SYSTEM]\nlanguage=0", "UNITS", "temp", "2",
     "[SYSTEM]\nlanguage=0\n[UNITS]\ntemp=2\n"},
    {"NewKeyAfterLastLineWithoutLineEnd", "[UNITS]\nflow=1", "UNITS", "temp", "2",
     "[UNITS]\nflow=1\ntemp=2"},
    {"ReplacesOnlyInFirstSectionOfTheName", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "3",
     "[s]\nk=3\n[s]\nk=2\n"},
    {"KeyWithInnerBlank", "[SYSTEM]\nlang 0=a\nlang 1=b\n", "SYSTEM", "lang 1", "c",
     "[SYSTEM]\nlang 0=a\nlang 1=c\n"},
    {"EmptyValueStored", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, StoresValueAndKeepsTheRest) {
    const WriteCase& c = GetParam();
    IniTestFolder folder;
    const QString path = folder.Write(QStringLiteral("settings.ini"), c.Before);
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);

    ini.WriteIniString(path, c.Section, c.Key, c.Value);

    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(IniTestFolder::Read(path), c.After);
    EXPECT_EQ(folder.Entries(), QStringList{QStringLiteral("settings.ini")});
    if (*c.Value != '\0') {
        EXPECT_EQ(ini.ReadIniString(path, c.Section, c.Key), c.Value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST(IniWrite, CreatesMissingFile) {
    IniTestFolder folder;
    const QString path = folder.Path(QStringLiteral("new.ini"));
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    ini.WriteIniString(path, "UNITS", "temp", "2");
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(IniTestFolder::Read(path), "[UNITS]\ntemp=2\n");
}

// Every failure shows the write message once and leaves the file as it was.
// A write that must fail: exactly the write message, the file unchanged.
// When the tests run as root, whom permissions do not bind, the write runs in a
// child process as the user "nobody" that owns the folder.
class IniWriteFailure : public ::testing::Test {
protected:
    static bool WriteFails(const QString& path, const char* section, const char* key,
                           const char* value) {
        ScriptedDialogs dialogs;
        const IniAccess ini(dialogs);
        ini.WriteIniString(path, section, key, value);
        return dialogs.Shown.size() == 1 && dialogs.Shown[0].Text == "Error writing INI-File" &&
               dialogs.Shown[0].Title == "Information" &&
               dialogs.Shown[0].Icon == UserDialogs::Icon::Exclamation &&
               dialogs.Shown[0].Buttons == UserDialogs::Buttons::Ok;
    }

    void ExpectFailure(const QString& path, const char* section, const char* key,
                       const char* value) {
        const std::string before = IniTestFolder::Read(path);
        EXPECT_TRUE(WriteFails(path, section, key, value));
        EXPECT_EQ(IniTestFolder::Read(path), before);
    }

    // Hands the folder and its files to "nobody" and runs the failing write as
    // that user; without root it runs here.
    void ExpectFailureUnprivileged(const QString& path, const char* section, const char* key,
                                   const char* value) {
        if (geteuid() != 0) {
            ExpectFailure(path, section, key, value);
            return;
        }
        const std::string before = IniTestFolder::Read(path);
        const pid_t child = fork();
        if (child == 0) {
            const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
            _exit(dropped && WriteFails(path, section, key, value) ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(IniTestFolder::Read(path), before);
    }

    void GiveToNobody(const QString& path) const {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        }
    }

    static constexpr uid_t kNobody = 65534;
    IniTestFolder folder_;
    const std::string content_ = "[UNITS]\nflow=1\n";
};

TEST_F(IniWriteFailure, ReadOnlyFolder) {
    const QString path = folder_.Write(QStringLiteral("settings.ini"), content_);
    GiveToNobody(folder_.Folder());
    GiveToNobody(path);
    const QFile::Permissions writable = QFile::permissions(folder_.Folder());
    ASSERT_TRUE(QFile::setPermissions(folder_.Folder(), QFile::ReadOwner | QFile::ExeOwner));
    ExpectFailureUnprivileged(path, "UNITS", "temp", "2");
    ExpectFailureUnprivileged(folder_.Path(QStringLiteral("other.ini")), "UNITS", "temp", "2");
    QFile::setPermissions(folder_.Folder(), writable);
    EXPECT_EQ(folder_.Entries(), QStringList{QStringLiteral("settings.ini")});
}

TEST_F(IniWriteFailure, ReadOnlyFile) {
    const QString path = folder_.Write(QStringLiteral("settings.ini"), content_);
    GiveToNobody(folder_.Folder());
    GiveToNobody(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    ExpectFailureUnprivileged(path, "UNITS", "flow", "2");
}

TEST_F(IniWriteFailure, FolderIsAFile) {
    folder_.Write(QStringLiteral("notafolder"), content_);
    ExpectFailure(folder_.Path(QStringLiteral("notafolder/settings.ini")), "UNITS", "temp", "2");
    EXPECT_EQ(folder_.Entries(), QStringList{QStringLiteral("notafolder")});
}

TEST_F(IniWriteFailure, FolderInPlaceOfFile) {
    ASSERT_TRUE(QDir(folder_.Folder()).mkdir(QStringLiteral("settings.ini")));
    ExpectFailure(folder_.Path(QStringLiteral("settings.ini")), "UNITS", "temp", "2");
    EXPECT_TRUE(QFileInfo(folder_.Path(QStringLiteral("settings.ini"))).isDir());
}

// Text that would break the line structure is refused instead of corrupting the file.
TEST_F(IniWriteFailure, LineBreaksAndBadNamesRefused) {
    const QString path = folder_.Write(QStringLiteral("settings.ini"), content_);
    ExpectFailure(path, "UNITS", "flow", "2\n[SYSTEM]\nlanguage=4");
    ExpectFailure(path, "UNITS", "flow", "2\r");
    ExpectFailure(path, "UNITS", "fl\now", "2");
    ExpectFailure(path, "UNITS", "a=b", "2");
    ExpectFailure(path, "UNITS", " ", "2");
    ExpectFailure(path, "UN]ITS", "flow", "2");
    ExpectFailure(path, "", "flow", "2");
}

}  // namespace
}  // namespace quellon
