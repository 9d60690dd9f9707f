// SPDX-License-Identifier: GPL-3.0-or-later
// Where files are written: regular files and new names only, never an input,
// and the system's reason when a write fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files/data_file.h"
#include "files/output_target.h"
#include "files/unprivileged.h"
#include "support/small_tmpfs.h"
#include "support/special_files.h"

namespace quellon {
namespace {

// These tests make targets in a temporary folder and check what saving does with them. The
// parameterised suite takes each kind of target that must be refused through SaveDataFile,
// OutputCreationProblem and OutputProblem, and expects the same reason from all three. The other
// tests write through a link, compare outputs with inputs, try creation without privileges and
// fill a tiny file system. Several take a snapshot after the setup and before the call under test,
// so that anything left behind or changed shows as a difference.
QByteArray ReadRaw(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one, since both would
    // otherwise read as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates an existing file, and a short write counts as failure, so a
// test can assert its setup in one step.
bool WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// All bytes are the same non-zero value, so a saved file can be compared whole with 65536 copies
// of 0x3C.
DeviceImageArray Image() {
    DeviceImageArray image{};
    image.fill(0x3C);
    return image;
}

struct TargetCase {
    // This also becomes the suffix of the test's name, for which GoogleTest allows only letters,
    // digits and underscores, and no two cases alike.
    const char* Name;
    // Makes the target in the folder; nullopt when this system cannot (not root).
    std::function<std::optional<QString>(const QString& folder)> Make;
    // Only a part of the English sentence, because it is matched with contains().
    const char* Reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TargetCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.Name;
}

class OutputTargetRefused : public ::testing::TestWithParam<TargetCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no case sees the target of another, and
    // the folder is deleted with its contents afterwards.
    QTemporaryDir dir_;
};

// Renaming a finished file over a device or FIFO would replace it with an
// ordinary file (as root even /dev/null); the write is refused instead.
TEST_P(OutputTargetRefused, NothingIsWrittenAndTheTargetStaysAsItWas) {
    const TargetCase& c = GetParam();
    const std::optional<QString> target = c.Make(dir_.path());
    // Skipping returns from the test body here, so the target is never dereferenced when it could
    // not be made.
    if (!target) {
        GTEST_SKIP() << "this system does not let the test make the target (root needed)";
    }
    // Taken once the target exists, so the comparison at the end covers the target itself as well
    // as any temporary file beside it.
    const auto before = test::FolderSnapshot(dir_.path());

    const FileWriteResult saved = SaveDataFile(*target, Image());
    EXPECT_FALSE(saved.Ok);
    EXPECT_TRUE(EnglishReason(saved.Reason).contains(QLatin1String(c.Reason)))
        << EnglishReason(saved.Reason).toStdString();
    // The try without data must give the reason the save gave, or a caller asking beforehand would
    // be told something else than the write reports.
    const FileReason problem = OutputCreationProblem(*target);
    EXPECT_TRUE(EnglishReason(problem).contains(QLatin1String(c.Reason)))
        << EnglishReason(problem).toStdString();
    const std::optional<OutputRefusal> refusal = OutputProblem(*target);
    // An assertion rather than an expectation, because the next lines dereference the optional.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(EnglishReason(refusal->Reason), EnglishReason(problem));
    // Input is filled only when the target is one of the inputs; here the refusal comes from the
    // kind of the target, so Reason carries it and Input stays empty.
    EXPECT_TRUE(refusal->Input.isEmpty());

    EXPECT_EQ(test::FolderSnapshot(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OutputTargetRefused,
    ::testing::Values(
        TargetCase{
            "Fifo",
            [](const QString& d) { return test::PathIf(test::MakeFifo(d + "/t"), d + "/t"); },
            "it is a FIFO, not a regular file"},
        TargetCase{"CopyOfDevNull",
                   [](const QString& d) {
                       // On Linux 3 is the minor number of /dev/null, so the test works on a node
                       // of its own and never touches the system's.
                       return test::PathIf(test::MakeCharDevice(d + "/null", 3), d + "/null");
                   },
                   "it is a device, not a regular file"},
        TargetCase{"CopyOfDevFull",
                   [](const QString& d) {
                       // Minor number 7 is /dev/full, where a write would fail for lack of space.
                       // The expected reason names the device instead, so the kind has to be
                       // checked before any data is written.
                       return test::PathIf(test::MakeCharDevice(d + "/full", 7), d + "/full");
                   },
                   "it is a device, not a regular file"},
        TargetCase{
            "Socket",
            [](const QString& d) { return test::PathIf(test::MakeSocket(d + "/s"), d + "/s"); },
            "it is a socket, not a regular file"},
        TargetCase{"Folder",
                   [](const QString& d) { return test::PathIf(QDir(d).mkdir("sub"), d + "/sub"); },
                   "it is a folder"},
        TargetCase{"LinkToAFifo",
                   [](const QString& d) {
                       // The link is made only if the FIFO was. The expected reason speaks of the
                       // FIFO, which shows that the link is followed before the kind is judged.
                       return test::PathIf(
                           test::MakeFifo(d + "/f") && QFile::link(d + "/f", d + "/l"), d + "/l");
                   },
                   "it is a FIFO, not a regular file"},
        TargetCase{"DanglingLink",
                   [](const QString& d) {
                       // A symbolic link can be made to a name that does not exist, so this case
                       // needs no root.
                       return test::PathIf(QFile::link(d + "/nowhere", d + "/l"), d + "/l");
                   },
                   "it is a symbolic link to a missing file"}),
    [](const auto& p) { return std::string(p.param.Name); });

class OutputTargetTest : public ::testing::Test {
protected:
    // Only joins the name to the folder: nothing is created or resolved, so spellings such as
    // "sub/../self.dat" reach the code under test unchanged.
    QString PathOf(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(OutputTargetTest, LinkToARegularFileIsWrittenThroughAndStays) {
    const QString file = PathOf("real.dat");
    ASSERT_TRUE(WriteRaw(file, "old"));
    // 0640 is neither the 0644 a new file gets under the common umask 022 nor the 0600 usual for
    // temporary files, so lost permissions would show.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(file, PathOf("link.dat")));

    const FileWriteResult saved = SaveDataFile(PathOf("link.dat"), Image());
    ASSERT_TRUE(saved.Ok) << EnglishReason(saved.Reason).toStdString();
    // Had the save renamed its file over the link, link.dat would now be a regular file with no
    // link target.
    EXPECT_EQ(QFile::symLinkTarget(PathOf("link.dat")), file);
    EXPECT_EQ(ReadRaw(file), QByteArray(65536, '\x3C'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits that st_mode holds too and leaves the permission, set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640U) << "the replaced file keeps its permissions";
    // Hidden entries are listed as well, so a leftover temporary file with a leading dot would be
    // seen.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"link.dat", "real.dat"}));
}

TEST_F(OutputTargetTest, AnInputIsRecognisedUnderAnyName) {
    const QString input = PathOf("self.dat");
    ASSERT_TRUE(WriteRaw(input, "data"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(input, PathOf("link.csv")));
    ASSERT_TRUE(QFile::link(PathOf("link.csv"), PathOf("link-to-link.csv")));
    // A hard link is a second name of equal rank: no resolving of links or dots leads from it to
    // self.dat, so only the identity of the file itself can give it away.
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(PathOf("hard.csv")).constData()),
              0);
    // This link leads back to the folder that holds it, so "sub/up/self.dat" is self.dat by way of
    // a linked folder.
    ASSERT_TRUE(QFile::link(dir_.path(), PathOf("sub/up")));

    for (const QString& target :
         {input, PathOf("link.csv"), PathOf("link-to-link.csv"), PathOf("hard.csv"),
          PathOf("sub/../self.dat"), PathOf("sub/up/self.dat")}) {
        // The first input does not exist. It must neither match nor end the search before the
        // second one is compared.
        const std::optional<OutputRefusal> problem =
            OutputProblem(target, {PathOf("other.dat"), input});
        ASSERT_TRUE(problem.has_value()) << target.toStdString();
        // For a clash with an input the refusal carries no failure reason; Input alone tells which
        // one it is.
        EXPECT_FALSE(problem->Reason.Failed()) << target.toStdString();
        // The input comes back as the caller spelled it, not under the name the target used.
        EXPECT_EQ(problem->Input, input) << target.toStdString();
    }
    // A name that does not exist yet is compared with links resolved as well.
    EXPECT_TRUE(OutputProblem(PathOf("sub/up/new.csv"), {PathOf("new.csv")}).has_value());
    EXPECT_FALSE(OutputProblem(PathOf("new.csv"), {input}).has_value());
    EXPECT_FALSE(OutputProblem("-", {input}).has_value());
    // Six of the targets above were this very file, so the checks must have opened none of them
    // for truncation.
    EXPECT_EQ(ReadRaw(input), QByteArray("data"));
}

TEST_F(OutputTargetTest, CreationIsTriedBeforeALongJobAndLeavesNothingBehind) {
    EXPECT_FALSE(OutputCreationProblem(PathOf("new.dat")).Failed());
    // The parent folders are missing too, and the try must report that rather than make them.
    EXPECT_EQ(OutputCreationProblem(PathOf("no/such/new.dat")).Kind, FileReasonKind::NoSuchFile);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    // Nobody keeps the write bit, the owner included, so creating a file in here has to fail for
    // any user but root.
    ASSERT_TRUE(QFile::setPermissions(
        PathOf("locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // Root may create files anywhere, so the try runs as an unprivileged user then.
    const auto locked = test::RunUnprivileged([&] {
        const FileReason problem = OutputCreationProblem(PathOf("locked/new.dat"));
        // The child reports back an error number only.
        const bool denied = problem.Error == EACCES;
        // Only Ok and the error number travel back from the child. Any failure other than EACCES
        // is turned into EINVAL, so it cannot pass the check for PermissionDenied below.
        return FileWriteResult{!problem.Failed(), ReasonOfError(denied ? EACCES : EINVAL)};
    });
    // Given back before the first assertion that could end the test, so that the temporary folder
    // can be cleared in every case.
    QFile::setPermissions(PathOf("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(locked.has_value());
    EXPECT_FALSE(locked->Ok);
    EXPECT_EQ(locked->Reason.Kind, FileReasonKind::PermissionDenied);
    EXPECT_EQ(EnglishReason(locked->Reason), SystemReason(EACCES));
    EXPECT_TRUE(test::FolderSnapshot(PathOf("locked")).empty());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"locked"});
}

// A full disk is named as the system names it, and the old file stays.
TEST_F(OutputTargetTest, FullFileSystemKeepsTheOldFileAndNamesTheReason) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("small"));
    // The image of 65536 bytes is four times the 16384 this file system holds, while the short old
    // file fits easily.
    const test::SmallTmpfs disk(PathOf("small"), "16k");
    if (!disk.IsMounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    const QString path = PathOf("small/keep.dat");
    ASSERT_TRUE(WriteRaw(path, "old contents"));
    const auto before = test::FolderSnapshot(PathOf("small"));

    const FileWriteResult saved = SaveDataFile(path, Image());
    EXPECT_FALSE(saved.Ok);
    EXPECT_EQ(saved.Reason.Kind, FileReasonKind::NoSpace);
    EXPECT_EQ(EnglishReason(saved.Reason), "No space left on device");
    // The old contents must still be there and no partly written file may remain to use up the
    // little space.
    EXPECT_EQ(test::FolderSnapshot(PathOf("small")), before);
}

}  // namespace
}  // namespace quellon
