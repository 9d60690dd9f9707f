/*
 * Runs the command-line export on data files written into a temporary folder and checks the exit
 * status, the text on stderr and the CSV files left on disk. The tests start from the image of one
 * flow block, saved by SaveFlowImage, and several compare the result with stored files that the
 * tests of BuildCsv use as well. Status 0 stands for success, even with a missing language text, 1
 * for a file that could not be read or written, and 2 for wrong arguments. QUELLON_SOURCE_DIR must
 * name the source folder, as the fixtures are found through it.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device/image_builder.h"
#include "export/data_file.h"
#include "export/fixture_blocks.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

using test::ImageBuilder;

// Runs the built command-line tool.
class CliExportTest : public ::testing::Test {
protected:
    static test::QuellonRun Export(const QStringList& arguments) {
        return test::RunQuellon(QStringList{"export"} + arguments);
    }

    static QString Fixture(const QString& name) {
        return QString::fromLocal8Bit(qgetenv("QUELLON_SOURCE_DIR")) + "/tests/export/fixtures/" +
               name;
    }
    // A file that cannot be opened gives "<missing>", so a comparison with an empty array passes
    // for an empty file but not for an absent one.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The image of the flow_pt1000 fixture, saved as a data file.
    QString SaveFlowImage(const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveDataFile(path, ImageBuilder().Add(test::FlowPt1000Block()).Image()).Ok);
        return path;
    }

    // The same choice as the flow_pt1000 case of the CSV tests: units {1, 0, 1, 0} and a point.
    // Giving the settings here keeps the comparison independent of those installed beside the
    // program.
    QStringList FixtureSettings() const {
        return {"--language",
                Fixture("export_texts.lng"),
                "--flow",
                "1",
                "--temp",
                "0",
                "--speed",
                "1",
                "--pressure",
                "0",
                "--decimal-separator",
                "."};
    }

    QTemporaryDir dir;
};

TEST_F(CliExportTest, WritesTheSameBytesAsTheExport) {
    const QString data = SaveFlowImage("memory.dat");
    const test::QuellonRun run = Export(QStringList{data} + FixtureSettings());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Without -o the CSV goes beside the data file, with the ending .dat replaced by .csv.
    EXPECT_EQ(Read(dir.filePath("memory.csv")), Read(Fixture("flow_pt1000.csv")));

    const test::QuellonRun comma = Export(QStringList{
        data, "-o", dir.filePath("comma.csv"), "--language", Fixture("export_texts.lng"),
        "--flow=4", "--temp=1", "--speed=0", "--pressure=0", "--decimal-separator=,"});
    EXPECT_EQ(comma.exitCode, 0) << comma.err.toStdString();
    EXPECT_EQ(Read(dir.filePath("comma.csv")), Read(Fixture("flow_pt1000_comma.csv")));
}

TEST_F(CliExportTest, SeveralFilesInOneCallAndBadOnesReported) {
    const QString good = SaveFlowImage("good.dat");
    const QString erased = dir.filePath("erased.bin");
    // 65536 bytes is the size of a data file, so this one is accepted; without a marker in it the
    // CSV is empty.
    Write(erased, QByteArray(65536, '\xFF'));
    const QString shortFile = dir.filePath("short.dat");
    Write(shortFile, QByteArray(1000, '\xDA'));
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    Write(dir.filePath("out/short.csv"), "keep me");
    const QString missing = dir.filePath("missing.dat");

    // The erased image stands after the two bad files, so its CSV shows that a failure does not
    // stop the files behind it.
    const test::QuellonRun run =
        Export(QStringList{good, shortFile, missing, erased, "--out-dir", dir.filePath("out")} +
               FixtureSettings());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("short.dat is not a data file: 1000 bytes instead of 65536"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("cannot read " + missing.toLocal8Bit())) << run.err.toStdString();
    // The good files are written all the same, the others leave nothing behind.
    EXPECT_EQ(Read(dir.filePath("out/good.csv")), Read(Fixture("flow_pt1000.csv")));
    EXPECT_EQ(Read(dir.filePath("out/erased.csv")), QByteArray());
    EXPECT_EQ(Read(dir.filePath("out/short.csv")), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out/missing.csv")));

    const test::QuellonRun unwritable =
        Export(QStringList{good, "--out-dir", dir.filePath("no/such/folder")} + FixtureSettings());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("cannot write")) << unwritable.err.toStdString();
}

TEST_F(CliExportTest, DefaultsComeFromTheSettingsBesideTheProgram) {
    const QString data = SaveFlowImage("memory.dat");
    const test::QuellonRun run = Export({data, "--decimal-separator", "."});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The installed settings and language files hold every key the export needs.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Units come from the installed settings here, so the test looks just at series and record
    // number and at the empty line that closes the block.
    const QByteArray csv = Read(dir.filePath("memory.csv"));
    EXPECT_TRUE(csv.contains("\"0001\";\"0001\";")) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith("\r\n\r\n"));
}

TEST_F(CliExportTest, MissingLanguageKeysAreReportedOnStderr) {
    const QString data = SaveFlowImage("memory.dat");
    const QString language = dir.filePath("partial.lng");
    QByteArray texts = Read(Fixture("export_texts.lng"));
    // Renaming the key makes header missing while the other texts stay. The export then goes on
    // with blanks in the first line and still ends with status 0.
    texts.replace("header=", "x-header=");
    Write(language, texts);
    const test::QuellonRun run =
        Export(QStringList{data, "--language", language, "--flow", "1", "--temp", "0", "--speed",
                           "1", "--pressure", "0"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Informatin: Error reading INI-File >header<\n");
    EXPECT_TRUE(Read(dir.filePath("memory.csv")).startsWith("\" \";\" \";\" \";\"\"\r\n"));
}

TEST_F(CliExportTest, WrongArgumentsExitWithUsageStatus) {
    const QString data = SaveFlowImage("memory.dat");
    const QString other = SaveFlowImage("other.dat");
    // In order: no data file, a flow unit out of range, a unit that is no number, one -o for two
    // files, -o together with --out-dir, a separator of two characters, an unknown option, and an
    // option without its value.
    for (const QStringList& args :
         {QStringList{}, QStringList{data, "--flow", "7"}, QStringList{data, "--temp", "x"},
          QStringList{data, other, "-o", dir.filePath("x.csv")},
          QStringList{data, "-o", "a.csv", "--out-dir", dir.path()},
          QStringList{data, "--decimal-separator", ",,"}, QStringList{data, "--bogus", "1"},
          QStringList{data, "--speed"}}) {
        const test::QuellonRun run = Export(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
    }
    // Arguments are checked before the export starts, so even calls that name a good data file
    // leave no CSV.
    EXPECT_FALSE(QFile::exists(dir.filePath("memory.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.csv")));

    const test::QuellonRun help = Export({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: quellon export DATAFILE..."));
}

}  // namespace
}  // namespace quellon
