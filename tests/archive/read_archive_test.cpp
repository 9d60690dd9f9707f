// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of complete reads: names after the moment that stay unique,
// files that are only ever added, no second copy of any read, and a list
// newest first.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "archive/archive_cache.h"
#include "archive/read_archive.h"

namespace quellon {
namespace {

DeviceImageArray ImageOf(std::uint8_t value) {
    DeviceImageArray image{};
    image.fill(value);
    image[65536] = 0x77;  // not part of a data file
    return image;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

const QDateTime kMoment(QDate(2026, 12, 15), QTime(10, 42, 7), Qt::UTC);

TEST(ReadArchive, KeepsEachReadUnderItsMomentAndNeverReplacesAFile) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data/quellon-view/reads"));

    const ArchiveResult first = ArchiveRead(folder, ImageOf(0x11), kMoment);
    ASSERT_EQ(first.Status, ArchiveStatus::Stored) << EnglishReason(first.Reason).toStdString();
    EXPECT_EQ(first.Path, folder + QStringLiteral("/2026-12-15T10-42-07Z.dat"));
    EXPECT_EQ(Bytes(first.Path), QByteArray(65536, '\x11'));

    // Another read of the same second gets a number; a file that took the next
    // name in the meantime stays as it is.
    QFile squatter(folder + QStringLiteral("/2026-12-15T10-42-07Z-2.dat"));
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.write("not mine");
    squatter.close();
    const ArchiveResult second = ArchiveRead(folder, ImageOf(0x22), kMoment);
    ASSERT_EQ(second.Status, ArchiveStatus::Stored);
    EXPECT_EQ(second.Path, folder + QStringLiteral("/2026-12-15T10-42-07Z-3.dat"));
    EXPECT_EQ(Bytes(squatter.fileName()), QByteArray("not mine"));
    EXPECT_EQ(Bytes(first.Path), QByteArray(65536, '\x11'));
    EXPECT_EQ(Names(folder).size(), 3);
}

// Read A, read B, read A: bytes archived before are that file, whichever
// reads came in between.
TEST(ReadArchive, BytesArchivedBeforeAreNotStoredAgain) {
    QTemporaryDir home;
    const QString folder = home.path();
    const ArchiveResult a = ArchiveRead(folder, ImageOf(0x11), kMoment);
    ASSERT_EQ(a.Status, ArchiveStatus::Stored);
    const ArchiveResult again = ArchiveRead(folder, ImageOf(0x11), kMoment.addSecs(60));
    EXPECT_EQ(again.Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(again.Path, a.Path);

    ASSERT_EQ(ArchiveRead(folder, ImageOf(0x22), kMoment.addSecs(120)).Status,
              ArchiveStatus::Stored);
    const ArchiveResult third = ArchiveRead(folder, ImageOf(0x11), kMoment.addSecs(180));
    EXPECT_EQ(third.Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(third.Path, a.Path);
    EXPECT_EQ(Names(folder).size(), 2);
}

// Gives the file other bytes of the same size and a later modification time,
// so that the change shows whatever the file system's clock resolution.
void Rewrite(const QString& path, const QByteArray& bytes) {
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.setFileTime(modified.addSecs(10), QFileDevice::FileModificationTime));
}

struct IndexCase {
    const char* Name;
    // Does something to the archive's index (at indexPath) or its folder.
    std::function<void(const QString& indexPath)> Spoil;
};

// The index only shortens the search: whatever became of it, every read
// archived before is found, and nothing else.
TEST(ReadArchive, FindsEveryArchivedReadWhateverBecameOfTheIndex) {
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const std::vector<IndexCase> cases = {
        {"intact", [](const QString&) {}},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"garbage", [&](const QString& path) { write(path, QByteArray(5000, '\x5a')); }},
        {"cut short",
         [&](const QString& path) { write(path, Bytes(path).left(Bytes(path).size() - 40)); }},
        {"longer", [&](const QString& path) { write(path, Bytes(path) + "more"); }},
        {"a folder in its place",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkpath(path));
         }},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("reads"));
        const ArchiveResult a = ArchiveRead(folder, ImageOf(0x11), kMoment);
        const ArchiveResult b = ArchiveRead(folder, ImageOf(0x22), kMoment.addSecs(60));
        ASSERT_EQ(b.Status, ArchiveStatus::Stored);
        const QString indexPath = ArchiveCache::Load(folder, QStringLiteral("index")).Path();
        ASSERT_TRUE(QFileInfo(indexPath).isFile());
        c.Spoil(indexPath);

        for (const auto& [image, path] :
             {std::pair{ImageOf(0x11), a.Path}, {ImageOf(0x22), b.Path}}) {
            const ArchiveResult again = ArchiveRead(folder, image, kMoment.addSecs(120));
            EXPECT_EQ(again.Status, ArchiveStatus::AlreadyStored);
            EXPECT_EQ(again.Path, path);
        }
        EXPECT_EQ(ArchiveRead(folder, ImageOf(0x33), kMoment.addSecs(180)).Status,
                  ArchiveStatus::Stored);
        EXPECT_EQ(Names(folder).size(), 3);
    }
}

// A file changed since it was indexed holds what it holds now.
TEST(ReadArchive, AFileChangedSinceItWasIndexedIsLookedAtAgain) {
    QTemporaryDir home;
    const QString folder = home.path();
    const ArchiveResult a = ArchiveRead(folder, ImageOf(0x11), kMoment);
    ASSERT_EQ(a.Status, ArchiveStatus::Stored);
    ASSERT_NO_FATAL_FAILURE(Rewrite(a.Path, QByteArray(65536, '\x44')));

    const ArchiveResult changed = ArchiveRead(folder, ImageOf(0x44), kMoment.addSecs(60));
    EXPECT_EQ(changed.Status, ArchiveStatus::AlreadyStored);
    EXPECT_EQ(changed.Path, a.Path);
    EXPECT_EQ(ArchiveRead(folder, ImageOf(0x11), kMoment.addSecs(120)).Status,
              ArchiveStatus::Stored);
}

TEST(ReadArchive, NamesReadsInUtcWhateverTheMomentsZone) {
    const QDateTime berlin(QDate(2026, 12, 15), QTime(20, 49, 24), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(ArchiveFileName(berlin), QStringLiteral("2026-12-15T19-49-24Z.dat"));
    EXPECT_EQ(ArchiveFileName(berlin, 3), QStringLiteral("2026-12-15T19-49-24Z-3.dat"));
}

// Names of older versions hold local time (the tests run in the build's zone),
// new ones UTC; the list is ordered by the instant.
TEST(ReadArchive, ListsReadsNewestFirstAndNothingElse) {
    QTemporaryDir home;
    const QString folder = home.path();
    const QDateTime oldLocal(QDate(2026, 12, 15), QTime(10, 42, 7));
    const QString oldName = oldLocal.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    const QString before =
        oldLocal.addSecs(-1).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    const QString after =
        oldLocal.addSecs(1).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    for (const QString& name :
         {oldName + ".dat", oldName + "-2.dat", oldName + "-10.dat", before + "Z.dat",
          after + "Z-2.dat", QStringLiteral("2026-11-30T23-59-59.dat"),
          QStringLiteral("2027-01-01T00-00-00Z.dat"), QStringLiteral("notes.txt"),
          oldName + ".dat.x1y2.tmp", QStringLiteral("2026-13-01T00-00-00.dat"), oldName + "-0.dat",
          QStringLiteral("2026-12-15T10-42-07z.dat")}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    for (const ArchivedRead& read : ListArchivedReads(folder)) {
        listed << QFileInfo(read.Path).fileName();
    }
    EXPECT_EQ(listed, (QStringList{"2027-01-01T00-00-00Z.dat", after + "Z-2.dat",
                                   oldName + "-10.dat", oldName + "-2.dat", oldName + ".dat",
                                   before + "Z.dat", "2026-11-30T23-59-59.dat"}));
    EXPECT_EQ(ListArchivedReads(folder).front().Moment,
              QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(ListArchivedReads(folder).back().Moment,
              QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
    EXPECT_TRUE(ListArchivedReads(home.filePath(QStringLiteral("missing"))).empty());
}

TEST(ReadArchive, AFolderThatCannotBeMadeIsReportedWithItsReason) {
    QTemporaryDir home;
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = file.fileName() + QStringLiteral("/reads");
    const ArchiveResult result = ArchiveRead(folder, ImageOf(0x11), kMoment);
    EXPECT_EQ(result.Status, ArchiveStatus::Failed);
    EXPECT_EQ(result.Path, folder);
    EXPECT_EQ(result.Reason.Error, ENOTDIR);
}

TEST(ReadArchive, TheSettingTurnsTheArchiveOffAndTheFolderFollowsTheDataHome) {
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("settings.ini"));
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString expected = home.path() + QStringLiteral("/quellon-view/reads");
    struct Case {
        const char* Content;
        bool On;
    };
    for (const Case& c :
         {Case{"", true}, Case{"[SYSTEM]\narchive=1\n", true},
          Case{"[SYSTEM]\narchive = 0\n", false}, Case{"[SYSTEM]\nArchive=\"0\"\n", false}}) {
        SCOPED_TRACE(c.Content);
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Content);
        f.close();
        EXPECT_EQ(ReadArchiveFolder(settings), c.On ? std::optional(expected) : std::nullopt);
    }
    qputenv("XDG_DATA_HOME", oldDataHome);
}

// The data home is taken as the bytes it is: a name that is not UTF-8 stops
// the archive with a reason instead of sending it to another folder.
TEST(ReadArchive, TheDataHomeIsTakenByteForByte) {
    QTemporaryDir home;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray exact = QFile::encodeName(home.path()) + "/D\xC3\xA4ten";
    qputenv("XDG_DATA_HOME", exact);
    EXPECT_EQ(QFile::encodeName(ReadArchiveFolder()), exact + "/quellon-view/reads");

    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()) + "/D\xE4ten");
    EXPECT_TRUE(ReadArchiveFolder().isEmpty());
    EXPECT_EQ(ArchiveFolderProblem(ReadArchiveFolder()).Error, EILSEQ);
    const ArchiveResult result = ArchiveRead(ReadArchiveFolder(), ImageOf(0x11), kMoment);
    EXPECT_EQ(result.Status, ArchiveStatus::Failed);
    EXPECT_EQ(result.Reason.Error, EILSEQ);
    EXPECT_TRUE(ListArchivedReads(ReadArchiveFolder()).empty());
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    qputenv("XDG_DATA_HOME", oldDataHome);
}

TEST(ReadArchive, AFolderThatCannotBeListedIsReported) {
    QTemporaryDir home;
    EXPECT_FALSE(ArchiveFolderProblem(home.filePath(QStringLiteral("not yet"))).Failed());
    EXPECT_FALSE(ArchiveFolderProblem(home.path()).Failed());
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(ArchiveFolderProblem(file.fileName()).Error, ENOTDIR);
}

}  // namespace
}  // namespace quellon
