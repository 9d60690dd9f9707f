// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/version_history.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"
#include "tools/language_file.h"

namespace quellon {
namespace {

struct HistoryCase {
    const char* Name;
    bool FilePresent;
    bool ViewerOpens;
    VersionHistoryResult Result;
    bool OpenerCalled;
    bool MessageShown;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.Name;
}

const HistoryCase kHistoryCases[] = {
    {"MissingFileIsLeftAlone", false, true, VersionHistoryResult::Missing, false, false},
    {"OpenedInViewer", true, true, VersionHistoryResult::Opened, true, false},
    {"NoViewer", true, false, VersionHistoryResult::NoViewer, true, true},
};

class VersionHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(VersionHistoryTest, OpensOrTellsThatNoViewerIsThere) {
    const HistoryCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString languageFile = test::WriteHelpMenuLanguageFile(QDir(folder.path()));
    const QString history = folder.filePath(QStringLiteral("history.txt"));
    if (c.FilePresent) {
        QFile file(history);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("V1.00\r\n");
    }
    test::ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, languageFile);
    QStringList opened;

    const auto result = ShowVersionHistory(folder.path(), texts, dialogs, [&](const QString& path) {
        opened << path;
        return c.ViewerOpens;
    });

    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(opened, c.OpenerCalled ? QStringList{history} : QStringList{});
    if (c.MessageShown) {
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text, "No program found to show the version history.");
        EXPECT_EQ(dialogs.Shown[0].Title, "Information");
        EXPECT_EQ(dialogs.Shown[0].Icon, UserDialogs::Icon::Information);
        EXPECT_EQ(dialogs.Shown[0].Buttons, UserDialogs::Buttons::Ok);
    } else {
        EXPECT_TRUE(dialogs.Shown.empty()) << ::testing::PrintToString(dialogs.Texts());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionHistoryTest, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& tested) { return std::string(tested.param.Name); });

}  // namespace
}  // namespace quellon
