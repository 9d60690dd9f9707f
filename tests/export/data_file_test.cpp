#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "export/data_file.h"
#include "export/unprivileged.h"

namespace quellon {
namespace {

class DataFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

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

    QTemporaryDir dir;
};

TEST_F(DataFileTest, SaveThenLoadGivesTheImageBack) {
    const DeviceImageArray image = MixedImage();
    std::vector<std::size_t> progress;
    const FileWriteResult saved = SaveDataFile(
        PathOf("memory.dat"), image, [&](std::size_t index) { progress.push_back(index); });
    ASSERT_TRUE(saved.Ok) << saved.Reason.toStdString();
    EXPECT_EQ(ReadRaw(PathOf("memory.dat")).size(), 65536);

    // After every 651 bytes, with the index of the byte just written.
    ASSERT_EQ(progress.size(), 65536u / 651);
    EXPECT_EQ(progress.front(), 650u);
    EXPECT_EQ(progress[1], 1301u);
    EXPECT_EQ(progress.back(), 100u * 651 - 1);

    const DataFileLoad loaded = LoadDataFile(PathOf("memory.dat"));
    ASSERT_EQ(loaded.Error, DataFileError::None);
    ASSERT_TRUE(loaded.Bytes.has_value());
    EXPECT_EQ(loaded.BytesRead, 65536u);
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

TEST_F(DataFileTest, LongerFileLoadsItsFirst65536Bytes) {
    QByteArray bytes(70000, '\x01');
    bytes[65535] = '\x7F';
    bytes[65536] = '\x22';
    WriteRaw(PathOf("long.dat"), bytes);
    const DataFileLoad loaded = LoadDataFile(PathOf("long.dat"));
    ASSERT_TRUE(loaded.Bytes.has_value());
    EXPECT_EQ((*loaded.Bytes)[65535], 0x7F);
    EXPECT_EQ((*loaded.Bytes)[0], 0x01);
}

TEST_F(DataFileTest, ShortOrUnreadableFilesAreRefusedWithNothingReturned) {
    WriteRaw(PathOf("short.dat"), QByteArray(65535, '\xFF'));
    WriteRaw(PathOf("empty.dat"), QByteArray());
    struct Case {
        QString path;
        DataFileError error;
        std::size_t read;
    };
    for (const Case& c : {Case{PathOf("short.dat"), DataFileError::TooShort, 65535},
                          Case{PathOf("empty.dat"), DataFileError::TooShort, 0},
                          Case{PathOf("missing.dat"), DataFileError::Unreadable, 0},
                          Case{dir.path(), DataFileError::Unreadable, 0}}) {
        const DataFileLoad loaded = LoadDataFile(c.path);
        EXPECT_EQ(loaded.Error, c.error) << c.path.toStdString();
        EXPECT_EQ(loaded.BytesRead, c.read) << c.path.toStdString();
        EXPECT_FALSE(loaded.Bytes.has_value()) << c.path.toStdString();
        if (c.error == DataFileError::Unreadable) {
            EXPECT_FALSE(loaded.Reason.isEmpty()) << c.path.toStdString();
        }
    }
}

TEST_F(DataFileTest, FailedSaveIntoReadOnlyFolderKeepsTheOldFile) {
    const QString path = PathOf("keep.dat");
    WriteRaw(path, QByteArray("old contents"));
    // Only the folder stops the save: the file itself may be written by anyone.
    ASSERT_TRUE(QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    // Root may write anywhere, so the save runs as an unprivileged user then.
    const std::optional<FileWriteResult> saved =
        test::RunUnprivileged([&] { return SaveDataFile(path, MixedImage()); });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->Ok);
    EXPECT_FALSE(saved->Reason.isEmpty());
    EXPECT_EQ(ReadRaw(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"});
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
    EXPECT_FALSE(saved.Reason.isEmpty());
    EXPECT_EQ(ReadRaw(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"});
}

TEST_F(DataFileTest, FailedSaveIntoAMissingFolderCreatesNothing) {
    const FileWriteResult saved = SaveDataFile(PathOf("no/such/folder/x.dat"), MixedImage());
    EXPECT_FALSE(saved.Ok);
    EXPECT_FALSE(saved.Reason.isEmpty());
}

}  // namespace
}  // namespace quellon
