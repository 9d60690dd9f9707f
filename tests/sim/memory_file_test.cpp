// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "sim/memory_file.h"
#include "support/special_files.h"

namespace quellon {
namespace {

class MemoryFileTest : public ::testing::Test {
protected:
    QString WriteFile(qsizetype size) {
        QString path = dir_.filePath(QStringLiteral("image.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray data(size, '\0');
        for (qsizetype i = 0; i < size; ++i) {
            data[i] = static_cast<char>(i * 7);
        }
        file.write(data);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(MemoryFileTest, ExactSizeIsLoadedByteForByte) {
    const MemoryFileResult result = LoadMemoryFile(WriteFile(65536));
    ASSERT_TRUE(result.Bytes) << result.Error;
    ASSERT_EQ(result.Bytes->size(), 65536u);
    EXPECT_EQ((*result.Bytes)[1], 7);
    EXPECT_EQ((*result.Bytes)[65535], static_cast<std::uint8_t>(65535 * 7));
}

TEST_F(MemoryFileTest, OtherSizesAndMissingFilesAreRefusedWithAReason) {
    for (const qsizetype size : {qsizetype{0}, qsizetype{65535}, qsizetype{65537}}) {
        const MemoryFileResult result = LoadMemoryFile(WriteFile(size));
        EXPECT_FALSE(result.Bytes) << size;
        EXPECT_NE(result.Error.find("exactly 65536 bytes"), std::string::npos) << result.Error;
    }
    const MemoryFileResult missing = LoadMemoryFile(dir_.filePath(QStringLiteral("none.bin")));
    EXPECT_FALSE(missing.Bytes);
    EXPECT_NE(missing.Error.find("none.bin"), std::string::npos) << missing.Error;
}

// Neither waits for a writer nor reads without end.
TEST_F(MemoryFileTest, FifoAndDeviceAreRefusedWithoutReading) {
    const QString fifo = dir_.filePath(QStringLiteral("fifo.bin"));
    ASSERT_TRUE(test::MakeFifo(fifo));
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const MemoryFileResult result = LoadMemoryFile(path);
        EXPECT_FALSE(result.Bytes) << path.toStdString();
        EXPECT_NE(result.Error.find("not a regular file"), std::string::npos) << result.Error;
    }
}

}  // namespace
}  // namespace quellon
