// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QDir>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/ini_test_folder.h"
#include "settings/settings_location.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::IniTestFolder;
using test::ScriptedDialogs;

enum class Report { Nothing, Missing, Empty };

struct ReadCase {
    const char* Name;
    std::string Content;  // "@PATH@" stands for the file's own path
    const char* Section;
    const char* Key;
    std::string Expected;
    Report Reported;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

void ExpectReported(const ScriptedDialogs& dialogs, Report reported, const std::string& key) {
    switch (reported) {
        case Report::Nothing:
            EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
            return;
        case Report::Missing:
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, "Error reading INI-File >" + key + "<");
            EXPECT_EQ(dialogs.Shown[0].Title, "Informatin");
            break;
        case Report::Empty:
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, "Error reading INI-File");
            EXPECT_EQ(dialogs.Shown[0].Title, "Information");
            break;
    }
    EXPECT_EQ(dialogs.Shown[0].Icon, UserDialogs::Icon::Exclamation);
    EXPECT_EQ(dialogs.Shown[0].Buttons, UserDialogs::Buttons::Ok);
}

// 120 characters whose 99th is a blank: the cut falls right after it.
const std::string k120 = std::string(98, 'a') + " " + std::string(21, 'b');

const ReadCase kReadCases[] = {
    {"BlanksAroundValueTrimmed", "[UNITS]\nflow= 3 \n", "UNITS", "flow", "3", Report::Nothing},
    {"BlanksAroundNamesIgnored", "  [ UNITS ]  \n\t temp \t=\t2\n", "UNITS", "temp", "2",
     Report::Nothing},
    {"SectionLowerAskedUpper", "[system]\ndate_sep=.\n", "SYSTEM", "date_sep", ".",
     Report::Nothing},
    {"SectionLowerAskedMixed", "[system]\ndate_sep=.\n", "System", "date_sep", ".",
     Report::Nothing},
    {"KeyCaseIgnored", "[csv]\nmA020=Strom\n", "csv", "MA020", "Strom", Report::Nothing},
    {"AnsiLettersFoldCase",
     "[\xC4NDERUNG]\n\xDC"
     "BER=x\n",
     "\xE4nderung",
     "\xFC"
     "ber",
     "x", Report::Nothing},
    {"KeyWithInnerBlank", "[SYSTEM]\nlang 1=en.lng\nlang 10=x\n", "SYSTEM", "lang 1", "en.lng",
     Report::Nothing},
    {"DoubleQuotesStripped", "[s]\nk=\" quoted \"\n", "s", "k", "quoted", Report::Nothing},
    {"SingleQuotesStripped", "[s]\nk='x;y'\n", "s", "k", "x;y", Report::Nothing},
    {"OnlyOnePairStripped", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\"", Report::Nothing},
    {"UnmatchedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'", Report::Nothing},
    {"EqualsInsideValue", "[s]\nk=a=b\n", "s", "k", "a=b", Report::Nothing},
    {"AnsiBytesKept",
     "[system]\ntemps 0=\xB0"
     "C\n",
     "system", "temps 0",
     "\xB0"
     "C",
     Report::Nothing},
    {"CrLfLineEnds", "[a]\r\nx=1\r\n[b]\r\nx=2\r\n", "b", "x", "2", Report::Nothing},
    {"LastLineWithoutLineEnd", "[a]\nx=last", "a", "x", "last", Report::Nothing},
    {"LongValueCutTo99LessTrailingBlanks", "[s]\nk=" + k120 + "\n", "s", "k", std::string(98, 'a'),
     Report::Nothing},
    {"ValueOf99Kept", "[s]\nk=" + std::string(99, 'z') + "\n", "s", "k", std::string(99, 'z'),
     Report::Nothing},
    {"LinesWithoutEqualsIgnored", "[s]\nk\njunk line\n; k=comment\nk=v\n", "s", "k", "v",
     Report::Nothing},
    {"FirstOfTwoSectionsCounts", "[s]\na=1\n[s]\nk=2\n", "s", "k", "", Report::Missing},
    {"FirstEntryOfKeyCounts", "[s]\nk=1\nk=2\n", "s", "k", "1", Report::Nothing},
    {"MissingKey", "[SYSTEM]\nlang 0=a\nlang 1=b\nlang 2=c\n", "SYSTEM", "lang 3", "",
     Report::Missing},
    {"MissingSection", "[UNITS]\nflow=1\n", "SYSTEM", "flow", "", Report::Missing},
    {"KeyOfOtherSectionNotSeen", "[a]\nk=1\n[b]\n", "b", "k", "", Report::Missing},
    {"KeyBeforeAnySectionNotSeen", "k=1\n[s]\n", "s", "k", "", Report::Missing},
    {"NegativeNumberedKeyMissing", "[SYSTEM]\nlang 0=a\n", "SYSTEM", "lang-1", "", Report::Missing},
    {"EmptyValue", "[s]\nk=\n", "s", "k", "", Report::Empty},
    {"BlanksOnlyValue", "[s]\nk=   \n", "s", "k", "", Report::Empty},
    {"EmptyQuotedValue", "[s]\nk=\"\"\n", "s", "k", "", Report::Empty},
    {"QuotedBlanksValue", "[s]\nk=\"  \"\n", "s", "k", "", Report::Empty},
    {"ValueStartingWithOwnPath", "[s]\nk=@PATH@/more\n", "s", "k", "", Report::Missing},
    {"ValueHoldingPathLaterKept", "[s]\nk=see @PATH@\n", "s", "k", "see @PATH@", Report::Nothing},
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.Name;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReturnsValueAndReports) {
    const ReadCase& c = GetParam();
    IniTestFolder folder;
    const QString path = folder.Path(QStringLiteral("case.ini"));
    const std::string ansiPath = UnicodeToAnsi(path);
    folder.Write(QStringLiteral("case.ini"), Replaced(c.Content, "@PATH@", ansiPath));
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);

    EXPECT_EQ(ini.ReadIniString(path, c.Section, c.Key), Replaced(c.Expected, "@PATH@", ansiPath));
    ExpectReported(dialogs, c.Reported, c.Key);

    const std::optional<std::string> quiet = ReadIniStringQuietly(path, c.Section, c.Key);
    if (c.Reported == Report::Nothing) {
        EXPECT_EQ(quiet, Replaced(c.Expected, "@PATH@", ansiPath));
    } else {
        EXPECT_FALSE(quiet.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST(IniRead, MissingFileReportsKeyAsMissing) {
    IniTestFolder folder;
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    EXPECT_EQ(ini.ReadIniString(folder.Path(QStringLiteral("none.ini")), "SYSTEM", "language"), "");
    ExpectReported(dialogs, Report::Missing, "language");
}

TEST(IniRead, FolderInPlaceOfFileReportsKeyAsMissing) {
    IniTestFolder folder;
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    EXPECT_EQ(ini.ReadIniString(folder.Folder(), "SYSTEM", "language"), "");
    ExpectReported(dialogs, Report::Missing, "language");
}

// With a path of 99 characters or more, the reader's default (the path) comes back
// cut short; a missing entry must still be reported as missing, and a present one
// still read.
TEST(IniRead, LongPathStillTellsMissingFromPresent) {
    IniTestFolder folder;
    const QString sub = QString(120 - static_cast<int>(folder.Folder().size()), QLatin1Char('d'));
    ASSERT_TRUE(QDir(folder.Folder()).mkdir(sub));
    const QString name = sub + QStringLiteral("/settings.ini");
    const QString path = folder.Write(name, "[SYSTEM]\nlang 0=deutsch.lng\n");
    ASSERT_GE(path.size(), 99);
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);

    EXPECT_EQ(ini.ReadIniString(path, "SYSTEM", "lang 0"), "deutsch.lng");
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(ini.ReadIniString(path, "SYSTEM", "lang 1"), "");
    ExpectReported(dialogs, Report::Missing, "lang 1");
}

TEST(IniRead, EveryCallReadsTheFileAnew) {
    IniTestFolder folder;
    const QString path = folder.Write(QStringLiteral("s.ini"), "[UNITS]\nflow=1\n");
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    EXPECT_EQ(ini.ReadIniString(path, "UNITS", "flow"), "1");
    folder.Write(QStringLiteral("s.ini"), "[UNITS]\nflow=5\n");
    EXPECT_EQ(ini.ReadIniString(path, "UNITS", "flow"), "5");
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST(SettingsFile, SitsInTheProgramFolder) {
    EXPECT_EQ(SettingsFilePath(QStringLiteral("/opt/quellon")),
              QStringLiteral("/opt/quellon/settings.ini"));
}

}  // namespace
}  // namespace quellon
