// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of reads where the file system lacks the rename that refuses to
// replace (FUSE mounts, network folders), and hard links too: each complete
// read is still kept once under a name of its own, names taken by a dangling
// link or a file are skipped, and temporary files left by a crash go.
// The process runs with tests/support/refused_calls.cpp preloaded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archive/read_archive.h"

namespace quellon {
namespace {

DeviceImageArray ImageOf(std::uint8_t value) {
    DeviceImageArray image{};
    image.fill(value);
    return image;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sets how the file system refuses calls for as long as it lives.
class RefusedCalls {
public:
    explicit RefusedCalls(const char* calls) { qputenv("QUELLON_REFUSED_CALLS", calls); }
    ~RefusedCalls() { qunsetenv("QUELLON_REFUSED_CALLS"); }
    RefusedCalls(const RefusedCalls&) = delete;
    RefusedCalls& operator=(const RefusedCalls&) = delete;
};

struct FileSystemCase {
    const char* Name;
    const char* Refused;  // QUELLON_REFUSED_CALLS
    int RenameError;      // what the no-replace rename fails with; 0: it works
};

void PrintTo(const FileSystemCase& c, std::ostream* os) {
    *os << c.Name;
}

class ArchiveOnFileSystem : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(ArchiveOnFileSystem, KeepsEveryReadOnceUnderANewNameAndLeavesNoTemporaryFile) {
    const FileSystemCase& c = GetParam();
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("reads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const RefusedCalls refused(c.Refused);
    // The seam is in place: the call fails as the case says.
    const QByteArray probe = QFile::encodeName(home.filePath(QStringLiteral("probe")));
    ASSERT_TRUE(WriteFile(QFile::decodeName(probe), "x"));
    const int renamed = ::renameat2(AT_FDCWD, probe.constData(), AT_FDCWD,
                                    (probe + "2").constData(), RENAME_NOREPLACE);
    ASSERT_EQ(renamed == 0 ? 0 : errno, c.RenameError);

    const QDateTime moment(QDate(2026, 12, 15), QTime(19, 49, 24), Qt::UTC);
    const QDir dir(folder);
    const QString first = dir.filePath(QStringLiteral("2026-12-15T19-49-24Z.dat"));
    // A dangling link and a file of someone else's take the first two names.
    ASSERT_EQ(::symlink("gone", QFile::encodeName(first).constData()), 0);
    const QString second = dir.filePath(QStringLiteral("2026-12-15T19-49-24Z-2.dat"));
    ASSERT_TRUE(WriteFile(second, "not mine"));
    // A crash two days ago left a temporary file; another write is busy with one now.
    const QString stale = first + QStringLiteral(".k3j4.tmp");
    const QString busy = second + QStringLiteral(".zz9.tmp");
    ASSERT_TRUE(WriteFile(stale, QByteArray(65536, '\x55')));
    ASSERT_TRUE(WriteFile(busy, QByteArray(100, '\x66')));
    const timeval twoDaysAgo{::time(nullptr) - time_t{2} * 24 * 3600, 0};
    const timeval times[2] = {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), times), 0);

    const ArchiveResult a = ArchiveRead(folder, ImageOf(0x11), moment);
    ASSERT_EQ(a.Status, ArchiveStatus::Stored) << EnglishReason(a.Reason).toStdString();
    EXPECT_EQ(a.Path, dir.filePath(QStringLiteral("2026-12-15T19-49-24Z-3.dat")));
    const ArchiveResult b = ArchiveRead(folder, ImageOf(0x22), moment);
    ASSERT_EQ(b.Status, ArchiveStatus::Stored) << EnglishReason(b.Reason).toStdString();
    EXPECT_EQ(b.Path, dir.filePath(QStringLiteral("2026-12-15T19-49-24Z-4.dat")));
    EXPECT_EQ(ArchiveRead(folder, ImageOf(0x22), moment).Status, ArchiveStatus::AlreadyStored);

    EXPECT_EQ(Bytes(a.Path), QByteArray(65536, '\x11'));
    EXPECT_EQ(Bytes(b.Path), QByteArray(65536, '\x22'));
    EXPECT_EQ(Bytes(second), QByteArray("not mine"));
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("2026-12-15T19-49-24Z-2.dat"),
                           QStringLiteral("2026-12-15T19-49-24Z-2.dat.zz9.tmp"),
                           QStringLiteral("2026-12-15T19-49-24Z-3.dat"),
                           QStringLiteral("2026-12-15T19-49-24Z-4.dat"),
                           QStringLiteral("2026-12-15T19-49-24Z.dat")}));
    QStringList listed;
    for (const ArchivedRead& read : ListArchivedReads(folder)) {
        listed << QFileInfo(read.Path).fileName();
    }
    // Neither the dangling link nor a temporary file is a read; the other
    // file is listed (with its problem, in the listing's summary).
    EXPECT_EQ(listed, (QStringList{QStringLiteral("2026-12-15T19-49-24Z-4.dat"),
                                   QStringLiteral("2026-12-15T19-49-24Z-3.dat"),
                                   QStringLiteral("2026-12-15T19-49-24Z-2.dat")}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ArchiveOnFileSystem,
    ::testing::Values(FileSystemCase{"EveryCall", "", 0},
                      FileSystemCase{"NoNoReplaceRename", "renameat2=22", EINVAL},
                      FileSystemCase{"NoNoReplaceRenameUnsupported", "renameat2=95", EOPNOTSUPP},
                      FileSystemCase{"NeitherRenameNorHardLinks", "renameat2=22,link=1", EINVAL}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace quellon
