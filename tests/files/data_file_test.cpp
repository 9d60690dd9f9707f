// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/output_target.h"
#include "files/unprivileged.h"
#include "support/special_files.h"

namespace quellon {
namespace {

class DataFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    static void WriteRaw(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray ReadRaw(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every byte value appears, 0 and 255 included, in no simple pattern.
    static DeviceImageArray MixedImage() {
        DeviceImageArray image{};
        for (std::size_t i = 0; i < kDeviceDataBytes; ++i) {
            image[i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 256);
        }
        image[0] = 0;
        image[kDeviceDataBytes - 1] = 255;
        image[kDeviceDataBytes] = 0x5A;  // never saved
        return image;
    }

    QTemporaryDir dir_;
};

TEST_F(DataFileTest, SaveThenLoadGivesTheImageBack) {
    const DeviceImageArray image = MixedImage();
    std::vector<std::size_t> progress;
    const FileWriteResult saved = SaveDataFile(
        PathOf("memory.dat"), image, [&](std::size_t index) { progress.push_back(index); });
    ASSERT_TRUE(saved.Ok) << EnglishReason(saved.Reason).toStdString();
    EXPECT_EQ(ReadRaw(PathOf("memory.dat")).size(), 65536);

    // After every 651 bytes, with the index of the byte just written.
    ASSERT_EQ(progress.size(), 65536u / 651);
    EXPECT_EQ(progress.front(), 650u);
    EXPECT_EQ(progress[1], 1301u);
    EXPECT_EQ(progress.back(), 100u * 651 - 1);

    const DataFileLoad loaded = LoadDataFile(PathOf("memory.dat"));
    ASSERT_EQ(loaded.Error, DataFileError::None);
    ASSERT_TRUE(loaded.Bytes.has_value());
    DeviceImageArray back{};
    back[kDeviceDataBytes] = 0x11;
    ApplyDataFile(*loaded.Bytes, back);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + kDeviceDataBytes, back.begin()));
    EXPECT_EQ(back[kDeviceDataBytes], 0x11) << "the last element is neither saved nor loaded";
}

TEST_F(DataFileTest, SavedFileIsAlways65536BytesAndReplacesAnOlderOne) {
    WriteRaw(PathOf("old.dat"), QByteArray(100000, 'x'));
    DeviceImageArray blank{};
    ASSERT_TRUE(SaveDataFile(PathOf("old.dat"), blank).Ok);
    EXPECT_EQ(ReadRaw(PathOf("old.dat")), QByteArray(65536, '\0'));
}

struct LoadCase {
    const char* Name;
    std::function<test::MadePath(const QString& folder)> Make;
    DataFileError Error;
    const char* Problem;  // part of what LoadProblem says
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.Name;
}

class DataFileLoadRefused : public DataFileTest, public ::testing::WithParamInterface<LoadCase> {};

// Only a regular file of exactly 65536 bytes loads; nothing else is even read,
// so a FIFO without a writer or an endless device cannot hold the load up.
TEST_P(DataFileLoadRefused, NothingIsReturnedAndTheReasonIsNamed) {
    const LoadCase& c = GetParam();
    const test::MadePath path = c.Make(dir_.path());
    ASSERT_TRUE(path.has_value());
    const DataFileLoad loaded = LoadDataFile(*path);
    EXPECT_EQ(loaded.Error, c.Error);
    EXPECT_FALSE(loaded.Bytes.has_value());
    EXPECT_TRUE(LoadProblem(loaded).contains(QLatin1String(c.Problem)))
        << LoadProblem(loaded).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataFileLoadRefused,
    ::testing::Values(
        LoadCase{"Empty", [](const QString& d) { return test::FileOfSize(d + "/file.dat", 0); },
                 DataFileError::WrongSize, "0 bytes instead of 65536"},
        LoadCase{"OneByteShort",
                 [](const QString& d) { return test::FileOfSize(d + "/file.dat", 65535); },
                 DataFileError::WrongSize, "65535 bytes instead of 65536"},
        LoadCase{"OneByteLong",
                 [](const QString& d) { return test::FileOfSize(d + "/file.dat", 65537); },
                 DataFileError::WrongSize, "65537 bytes instead of 65536"},
        LoadCase{"FarTooLong",
                 [](const QString& d) { return test::FileOfSize(d + "/file.dat", 200000); },
                 DataFileError::WrongSize, "200000 bytes instead of 65536"},
        LoadCase{"Missing", [](const QString& d) { return test::PathIf(true, d + "/missing.dat"); },
                 DataFileError::Unreadable, "No such file or directory"},
        LoadCase{"Folder", [](const QString& d) { return test::PathIf(true, d); },
                 DataFileError::NotAFile, "it is a folder"},
        LoadCase{"FifoWithoutWriter",
                 [](const QString& d) {
                     return test::PathIf(test::MakeFifo(d + "/fifo.dat"), d + "/fifo.dat");
                 },
                 DataFileError::NotAFile, "it is a FIFO, not a regular file"},
        LoadCase{"EndlessDevice", [](const QString&) { return test::PathIf(true, "/dev/zero"); },
                 DataFileError::NotAFile, "it is a device, not a regular file"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(DataFileTest, LinkToADataFileLoadsTheFile) {
    const QString path = PathOf("memory.dat");
    ASSERT_TRUE(SaveDataFile(path, MixedImage()).Ok);
    ASSERT_TRUE(QFile::link(path, PathOf("link.dat")));
    const DataFileLoad loaded = LoadDataFile(PathOf("link.dat"));
    ASSERT_TRUE(loaded.Bytes.has_value());
    EXPECT_EQ((*loaded.Bytes)[1], MixedImage()[1]);
}

TEST_F(DataFileTest, FailedSaveIntoReadOnlyFolderKeepsTheOldFile) {
    const QString path = PathOf("keep.dat");
    WriteRaw(path, QByteArray("old contents"));
    // Only the folder stops the save: the file itself may be written by anyone.
    ASSERT_TRUE(QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(
        dir_.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // Root may write anywhere, so the save runs as an unprivileged user then.
    const std::optional<FileWriteResult> saved =
        test::RunUnprivileged([&] { return SaveDataFile(path, MixedImage()); });
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->Ok);
    EXPECT_EQ(saved->Reason.Kind, FileReasonKind::PermissionDenied);
    EXPECT_EQ(EnglishReason(saved->Reason), SystemReason(EACCES));
    EXPECT_EQ(ReadRaw(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.dat"});
}

TEST_F(DataFileTest, WriteFailingHalfwayKeepsTheOldFile) {
    const QString path = PathOf("keep.dat");
    WriteRaw(path, QByteArray("old contents"));
    FileWriteResult saved;
    {
        // The disk "fills up" after 10000 bytes.
        const test::FileSizeLimit limit(10000);
        saved = SaveDataFile(path, MixedImage());
    }
    EXPECT_FALSE(saved.Ok);
    EXPECT_EQ(saved.Reason.Kind, FileReasonKind::NoSpace);
    EXPECT_EQ(EnglishReason(saved.Reason), SystemReason(EFBIG));
    EXPECT_EQ(ReadRaw(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.dat"});
}

TEST_F(DataFileTest, FailedSaveIntoAMissingFolderCreatesNothing) {
    const FileWriteResult saved = SaveDataFile(PathOf("no/such/folder/x.dat"), MixedImage());
    EXPECT_FALSE(saved.Ok);
    EXPECT_EQ(saved.Reason.Kind, FileReasonKind::NoSuchFile);
    EXPECT_EQ(EnglishReason(saved.Reason), SystemReason(ENOENT));
    EXPECT_FALSE(QDir(PathOf("no")).exists());
}

}  // namespace
}  // namespace quellon
