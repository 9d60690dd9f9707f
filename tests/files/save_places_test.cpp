// SPDX-License-Identifier: GPL-3.0-or-later
// Where save dialogs start and the names they suggest.
#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files/save_places.h"
#include "settings/ini_access.h"
#include "support/scripted_dialogs.h"

namespace quellon::test {
namespace {

// Measuring points are 16 bytes from the instrument: any byte may come.
TEST(SavePlaces, AFileNamePartKeepsNoByteThatSteersAPathOrATerminal) {
    // One row of the table: the bytes as the instrument might send them and the name part expected
    // from them.
    struct Case {
        const char* Name;
        // A std::string with an explicit length, because a C string would end at the first zero
        // byte: the escape case has 10 bytes with a zero as its ninth.
        std::string Bytes;
        QString Part;
    };
    // Unwanted bytes at the front vanish, and a run of them further in becomes one underscore:
    // "../../etc/passwd" gives "etc_passwd". In the second row the literal is split because
    // "\xDFe" would be read as a single hex escape, e being a hex digit.
    const Case cases[] = {
        {"plain", "Kessel 3", QStringLiteral("Kessel_3")},
        {"Windows-1252 letters",
         "Stra\xDF"
         "e \xC4",
         QStringLiteral("Stra\u00DFe_\u00C4")},
        {"a path", "../../etc/passwd", QStringLiteral("etc_passwd")},
        {"a leading dash", "-rf x", QStringLiteral("rf_x")},
        {"a hidden name", ".profile", QStringLiteral("profile")},
        {"control bytes and an escape", std::string("a\x1B[31m\nb\0c", 10),
         QStringLiteral("a_[31m_b_c")},
        {"what other systems refuse", "a:b*c?d\"e<f>g|h\\i", QStringLiteral("a_b_c_d_e_f_g_h_i")},
        {"blanks and zero bytes that fill the field", std::string("   \0\0", 5), QString()},
        {"only dots", "....", QString()},
        {"no trailing dot", "name. ", QStringLiteral("name")},
        {"bounded", std::string(100, 'x'), QString(kMaxNamePart, u'x')},
    };
    for (const Case& c : cases) {
        const QString part = SafeFileNamePart(c.Bytes);
        EXPECT_EQ(part, c.Part) << c.Name << ": " << part.toStdString();
        // The bound is checked for every row, not just for the long one, since callers may count
        // on it for any input.
        EXPECT_LE(part.size(), kMaxNamePart) << c.Name;
    }
}

TEST(SavePlaces, SuggestedNamesCarryTheMomentAndThePoint) {
    // Single digits are padded and the seconds are left out, so 7:05:09 becomes "0705".
    const QDateTime moment(QDate(2012, 3, 3), QTime(7, 5, 9));
    EXPECT_EQ(SuggestedFileName(moment, "Kessel 3", "dat"),
              QStringLiteral("2012-03-03_0705_Kessel_3.dat"));
    // Without a point its underscore goes too.
    EXPECT_EQ(SuggestedFileName(moment, "", "csv"), QStringLiteral("2012-03-03_0705.csv"));
    // A default QDateTime is invalid and "/" leaves nothing of the point, so with both parts
    // missing the name falls back to "data".
    EXPECT_EQ(SuggestedFileName(QDateTime(), "/", "png"), QStringLiteral("data.png"));
    // The control byte at the front is dropped without leaving an underscore.
    EXPECT_EQ(SuggestedFileName(QDateTime(), "\x01Nord", "png"), QStringLiteral("Nord.png"));
}

// Each kind keeps a folder of its own in the user's settings file; a folder
// the file cannot hold as it is is not kept, and a folder gone is not offered.
TEST(SavePlaces, EachKindRemembersItsOwnFolder) {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    {
        // The inner block closes the file, which flushes it, before the settings are read or
        // changed below.
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[SYSTEM]\nlanguage=0\n");
    }
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    // The blank in this folder's name checks that the value is read back whole.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("csv files")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const QString csvFolder = dir.filePath(QStringLiteral("csv files"));
    const QString dataFolder = dir.filePath(QStringLiteral("data"));

    // With nothing remembered yet the dialog starts in the home folder.
    EXPECT_EQ(RememberedFolder(settings, SaveKind::Csv), std::nullopt);
    EXPECT_EQ(SaveDialogStart(settings, SaveKind::Csv, QStringLiteral("a.csv")),
              QDir::home().filePath(QStringLiteral("a.csv")));

    // The folder of the chosen file is what is kept; x.csv itself need not exist.
    RememberFolder(ini, settings, SaveKind::Csv, csvFolder + QStringLiteral("/x.csv"));
    RememberFolder(ini, settings, SaveKind::DataFile, dataFolder + QStringLiteral("/x.dat"));
    EXPECT_EQ(RememberedFolder(settings, SaveKind::Csv), csvFolder);
    EXPECT_EQ(RememberedFolder(settings, SaveKind::DataFile), dataFolder);
    // A kind that was never saved does not borrow the folder of another.
    EXPECT_EQ(RememberedFolder(settings, SaveKind::Plot), std::nullopt);
    EXPECT_EQ(SaveDialogStart(settings, SaveKind::Csv, QStringLiteral("a.csv")),
              csvFolder + QStringLiteral("/a.csv"));

    // Not kept: the folder before stays.
    RememberFolder(ini, settings, SaveKind::Csv,
                   QStringLiteral("/tmp/") + QString(120, u'y') + QStringLiteral("/x.csv"));
    // This path is short, so its two Chinese characters alone must keep it out; the one before is
    // plain ASCII but 125 characters long.
    RememberFolder(ini, settings, SaveKind::Csv, QStringLiteral("/tmp/\u4E2D\u6587/x.csv"));
    // The test makes neither of those folders, so had one been stored, the lookup would find it
    // gone and give nullopt instead of csvFolder.
    EXPECT_EQ(RememberedFolder(settings, SaveKind::Csv), csvFolder);
    // Leaving a folder out is silent: the user has just saved a file and gets no message about it.
    EXPECT_TRUE(dialogs.Shown.empty());

    // The settings file still names the folder, so the lookup itself has to check that it exists.
    ASSERT_TRUE(QDir(csvFolder).removeRecursively());
    EXPECT_EQ(RememberedFolder(settings, SaveKind::Csv), std::nullopt);
}

}  // namespace
}  // namespace quellon::test
