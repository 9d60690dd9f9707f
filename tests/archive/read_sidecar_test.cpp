// SPDX-License-Identifier: GPL-3.0-or-later
// The job kept beside a data file: a small UTF-8 JSON file that is written
// atomically, keeps its other members and never harms the data file.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "archive/read_sidecar.h"

namespace quellon {
namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ReadJobDetails, KeptBesideTheDataFileAndReadBack) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("2026-12-15T10-42-07.dat"));
    Write(data, QByteArray(65536, '\x5a'));
    EXPECT_EQ(JobDetailsPath(data), dir.filePath(QStringLiteral("2026-12-15T10-42-07.json")));
    EXPECT_TRUE(ReadJobDetails(data).IsEmpty()) << "no file yet";

    // Another program's member of the file stays.
    Write(JobDetailsPath(data), R"({"adapter_serial": "A12345", "job": {"customer": "old"}})");
    const JobDetails job{QString::fromUtf8("M\u00fcller & S\u00f6hne \"Nord\""),
                         QStringLiteral("Keller\tB"), QString::fromUtf8("J\u00f8rgen"),
                         QStringLiteral("line 1\nline 2 }{") + QLatin1Char('\\')};
    ASSERT_TRUE(WriteJobDetails(data, job).Ok);
    EXPECT_EQ(ReadJobDetails(data), job);
    const QJsonObject all = QJsonDocument::fromJson(Bytes(JobDetailsPath(data))).object();
    EXPECT_EQ(all[QStringLiteral("adapter_serial")].toString(), "A12345");
    EXPECT_EQ(all[QStringLiteral("job")][QStringLiteral("site")].toString(), "Keller\tB");
    EXPECT_EQ(Bytes(data), QByteArray(65536, '\x5a'));
    EXPECT_TRUE(Bytes(JobDetailsPath(data)).contains("M\xc3\xbcller")) << "UTF-8";
}

TEST(ReadJobDetails, ADamagedOrForeignFileGivesNoJobAndIsReplacedWhole) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("read.dat"));
    for (const QByteArray& bytes : {QByteArray(R"({"job": {"customer": )"), QByteArray("[1, 2]"),
                                    QByteArray(R"({"job": 7})"), QByteArray("\xff\xfe\x00", 3)}) {
        Write(JobDetailsPath(data), bytes);
        EXPECT_TRUE(ReadJobDetails(data).IsEmpty()) << bytes.toStdString();
    }
    const JobDetails job{QStringLiteral("C"), {}, {}, {}};
    ASSERT_TRUE(WriteJobDetails(data, job).Ok);
    EXPECT_EQ(ReadJobDetails(data), job);
}

TEST(ReadJobDetails, AMissingFolderIsReportedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("missing/read.dat"));
    const FileWriteResult written = WriteJobDetails(data, {QStringLiteral("C"), {}, {}, {}});
    EXPECT_FALSE(written.Ok);
    EXPECT_FALSE(QFile::exists(JobDetailsPath(data)));
}

}  // namespace
}  // namespace quellon
