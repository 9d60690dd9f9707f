// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QProcess>

#include "device/image_builder.h"
#include "export/fixture_blocks.h"
#include "files/data_file.h"
#include "files/output_target.h"
#include "files/unprivileged.h"
#include "support/quellon_run.h"
#include "support/small_tmpfs.h"
#include "support/special_files.h"

namespace quellon {
namespace {

using test::ImageBuilder;

// Runs the built command-line tool.
class CliExportTest : public ::testing::Test {
protected:
    // Puts the command's name in front, so the tests list only what follows "quellon export".
    static test::QuellonRun Export(const QStringList& arguments) {
        return test::RunQuellon(QStringList{"export"} + arguments);
    }

    // The path depends on QUELLON_SOURCE_DIR in the environment of the test. If it is unset the
    // path starts at "/tests", and Read() gives its marker instead of a fixture.
    static QString Fixture(const QString& name) {
        return QString::fromLocal8Bit(qgetenv("QUELLON_SOURCE_DIR")) + "/tests/export/fixtures/" +
               name;
    }
    // A file that cannot be opened gives a marker, not empty bytes, so that a test expecting an
    // empty file also proves that the file exists.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The file is closed on return, so its bytes are on disk before a command is started. A failed
    // ASSERT marks the test as failed but leaves only this helper, not the calling test.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The image of the flow_pt1000 fixture, saved as a data file.
    QString SaveFlowImage(const QString& name) {
        // EXPECT and not ASSERT, because the method returns a value; the path is returned even
        // when saving failed.
        QString path = dir_.filePath(name);
        EXPECT_TRUE(SaveDataFile(path, ImageBuilder().Add(test::FlowPt1000Block()).Image()).Ok);
        return path;
    }

    // Names the language file, the four units and the decimal separator, so the result does not
    // hang on the settings installed beside the program. These are the values the fixture
    // flow_pt1000.csv is compared under.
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

    // A new folder for each test, removed with its contents when the fixture object is destroyed.
    QTemporaryDir dir_;
};

TEST_F(CliExportTest, WritesTheSameBytesAsTheExport) {
    const QString data = SaveFlowImage("memory.dat");
    const test::QuellonRun run = Export(QStringList{data} + FixtureSettings());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    EXPECT_EQ(Read(dir_.filePath("memory.csv")), Read(Fixture("flow_pt1000.csv")));

    const test::QuellonRun comma = Export(QStringList{
        data, "-o", dir_.filePath("comma.csv"), "--language", Fixture("export_texts.lng"),
        "--flow=4", "--temp=1", "--speed=0", "--pressure=0", "--decimal-separator=,"});
    EXPECT_EQ(comma.ExitCode, 0) << comma.Err.toStdString();
    EXPECT_EQ(Read(dir_.filePath("comma.csv")), Read(Fixture("flow_pt1000_comma.csv")));
}

// Windows-1252 stays the default byte for byte; UTF-8 only when asked for.
TEST_F(CliExportTest, EncodingUtf8IsAnOptIn) {
    const QString data = SaveFlowImage("memory.dat");
    const QByteArray ansi = Read(Fixture("flow_pt1000.csv"));
    // The fixture's characters beyond ASCII (a degree sign, an umlaut, ...) are
    // all in the range where Windows-1252 agrees with Latin-1.
    ASSERT_TRUE(ansi.contains('\xB0'));
    // Since the fixture holds 0xB0, the two expected texts differ: in UTF-8 that one byte becomes
    // the two bytes C2 B0. With ASCII alone both encodings would give equal files and the loop
    // would tell nothing.
    const struct {
        const char* Encoding;
        QByteArray Expected;
    } cases[] = {{"windows-1252", ansi}, {"utf-8", QString::fromLatin1(ansi).toUtf8()}};
    for (const auto& c : cases) {
        const QString out = dir_.filePath(QStringLiteral("%1.csv").arg(c.Encoding));
        // The encoding is the only thing that changes between the runs; data file, units and
        // language are the same.
        const test::QuellonRun run =
            Export(QStringList{data, "-o", out, "--encoding", c.Encoding} + FixtureSettings());
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(Read(out), c.Expected) << c.Encoding;
    }
    // A wrong value is a usage error, status 2, and it must be found before the output is opened,
    // as the missing x.csv shows.
    const test::QuellonRun wrong =
        Export(QStringList{data, "-o", dir_.filePath("x.csv"), "--encoding", "latin1"});
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_TRUE(wrong.Err.contains("--encoding takes windows-1252 or utf-8"))
        << wrong.Err.toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.csv")));
}

// The two bad files stand between the good ones, so the export of erased.bin proves that the
// command goes on after an error. One bad file is enough for status 1.
TEST_F(CliExportTest, SeveralFilesInOneCallAndBadOnesReported) {
    const QString good = SaveFlowImage("good.dat");
    const QString erased = dir_.filePath("erased.bin");
    // The size is right, so this is accepted as a data file; with every byte 0xFF it has nothing
    // to export and gives an empty CSV file.
    Write(erased, QByteArray(65536, '\xFF'));
    const QString shortFile = dir_.filePath("short.dat");
    Write(shortFile, QByteArray(1000, '\xDA'));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("out"));
    // A file already under the output name of short.dat, which must keep its contents because its
    // input is refused.
    Write(dir_.filePath("out/short.csv"), "keep me");
    const QString missing = dir_.filePath("missing.dat");

    const test::QuellonRun run =
        Export(QStringList{good, shortFile, missing, erased, "--out-dir", dir_.filePath("out")} +
               FixtureSettings());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(
        run.Err.contains("short.dat is not a data file: The file has 1000 bytes instead of 65536."))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("cannot read " + missing.toLocal8Bit())) << run.Err.toStdString();
    // The good files are written all the same, the others leave nothing behind.
    EXPECT_EQ(Read(dir_.filePath("out/good.csv")), Read(Fixture("flow_pt1000.csv")));
    // Empty here means written but empty; a file that was not created would read as "<missing>".
    EXPECT_EQ(Read(dir_.filePath("out/erased.csv")), QByteArray());
    EXPECT_EQ(Read(dir_.filePath("out/short.csv")), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("out/missing.csv")));

    // The output folder does not exist and is not created for the user: the export fails with
    // status 1, as a file error and not a usage error.
    const test::QuellonRun unwritable =
        Export(QStringList{good, "--out-dir", dir_.filePath("no/such/folder")} + FixtureSettings());
    EXPECT_EQ(unwritable.ExitCode, 1);
    EXPECT_TRUE(unwritable.Err.contains("cannot write")) << unwritable.Err.toStdString();
}

// No language file and no units are given, so they come from the installed settings. Only the
// decimal separator is fixed by an option.
TEST_F(CliExportTest, DefaultsComeFromTheSettingsBesideTheProgram) {
    const QString data = SaveFlowImage("memory.dat");
    const test::QuellonRun run = Export({data, "--decimal-separator", "."});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The installed settings and language files hold every key the export needs.
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    const QByteArray csv = Read(dir_.filePath("memory.csv"));
    // Checks only the first two number cells and the closing blank line, since the other texts
    // depend on the installed files.
    EXPECT_TRUE(csv.contains("\"0001\";\"0001\";")) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith("\r\n\r\n"));
}

// A designed text the language file lacks, one the file's lines cannot do
// without too, is reported as the window reports it and its cell stays empty;
// the file is written all the same.
TEST_F(CliExportTest, MissingLanguageKeysAreReportedOnStderr) {
    const QString data = SaveFlowImage("memory.dat");
    const QString language = dir_.filePath("partial.lng");
    // Language and units are given, so the two keys renamed below are the only texts that can be
    // reported.
    const QStringList arguments{data, "--language", language, "--flow",     "1", "--temp",
                                "0",  "--speed",    "1",      "--pressure", "0"};
    const QByteArray texts = Read(Fixture("export_texts.lng"));
    // The prefix renames the keys, so a lookup of "header" or "glykol" finds nothing while the
    // rest of the file stays the same. The copy is needed because replace() changes the array it
    // is called on.
    Write(language,
          QByteArray(texts).replace("header=", "x-header=").replace("glykol=", "x-glykol="));
    const test::QuellonRun run = Export(arguments);
    EXPECT_EQ(run.ExitCode, 0);
    // Compared as a whole: each missing key is reported once, in this order and in exactly this
    // spelling, with nothing else on stderr.
    EXPECT_EQ(run.Err,
              "Informatin: Error reading INI-File >header<\n"
              "Informatin: Error reading INI-File >glykol<\n");
    const QByteArray csv = Read(dir_.filePath("memory.csv"));
    // The file starts with the separators of the header line, and the cell for "glykol" is an
    // empty pair of quotes: a missing text leaves the columns where they are.
    EXPECT_TRUE(csv.startsWith("\" \";\" \";\" \";\"\"\r\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\r\n\"\";;\"")) << csv.toStdString();
}

TEST_F(CliExportTest, WrongArgumentsExitWithUsageStatus) {
    const QString data = SaveFlowImage("memory.dat");
    const QString other = SaveFlowImage("other.dat");
    // In order: no data file, a unit out of range (7 where 6 is the highest), a unit that is no
    // number, one -o for two data files, -o together with --out-dir, a separator of two
    // characters, an unknown option, and an option without its value.
    for (const QStringList& args :
         {QStringList{}, QStringList{data, "--flow", "7"}, QStringList{data, "--temp", "x"},
          QStringList{data, other, "-o", dir_.filePath("x.csv")},
          QStringList{data, "-o", "a.csv", "--out-dir", dir_.path()},
          QStringList{data, "--decimal-separator", ",,"}, QStringList{data, "--bogus", "1"},
          QStringList{data, "--speed"}}) {
        const test::QuellonRun run = Export(args);
        EXPECT_EQ(run.ExitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.Err.isEmpty()) << args.join(' ').toStdString();
    }
    // Usage errors come before any writing, so neither the default output nor the one named by -o
    // may exist.
    EXPECT_FALSE(QFile::exists(dir_.filePath("memory.csv")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.csv")));

    // Help that was asked for is no error: it goes to standard output, with status 0.
    const test::QuellonRun help = Export({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("usage: quellon export DATAFILE..."));
}

// The image of the flow_pt1000 fixture as a data file at `path`.
bool SaveFlowImageAt(const QString& path) {
    return SaveDataFile(path, ImageBuilder().Add(test::FlowPt1000Block()).Image()).Ok;
}

// One command line that must be refused, with the files it needs. The test below runs Prepare
// first, then compares the folder before and after the command.
struct RefusedCase {
    const char* Name;
    // Prepares the folder and gives the arguments; nullopt when this system
    // cannot make what the case needs (root).
    std::function<std::optional<QStringList>(const QString& folder)> Prepare;
    // In the table, 2 stands for arguments that are wrong in themselves or clash, 1 for a file
    // that cannot be read or written.
    int ExitCode;
    // Looked for as a part of stderr, not compared as a whole. Each %1 in it is replaced, so the
    // folder may occur several times.
    const char* Message;  // on stderr; %1 stands for the folder
    const char* Command = "export";
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

// The arguments are built whether or not `ready` is true, so they must not depend on the
// preparation having worked.
std::optional<QStringList> If(bool ready, const QStringList& arguments) {
    return ready ? std::optional<QStringList>(arguments) : std::nullopt;
}

// Takes the helpers and the folder from CliExportTest and adds the parameter through
// WithParamInterface, since CliExportTest itself has none.
class CliExportRefused : public CliExportTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each of these is refused with a message, and not one file in the folder is
// created, replaced or changed. The plot writes its pictures by the same rules.
TEST_P(CliExportRefused, NoFileChanges) {
    const RefusedCase& c = GetParam();
    const QString d = dir_.path();
    const std::optional<QStringList> arguments = c.Prepare(d);
    // A preparation that fails skips the case instead of failing it; making a device node, for
    // one, needs root.
    if (!arguments) {
        GTEST_SKIP() << "this system does not let the test make the file (root needed)";
    }
    // Taken after Prepare, so the files it made belong to the state that must not change.
    const auto before = test::FolderSnapshot(d);

    // The language file comes first and the arguments of the case follow it; all three commands
    // used in the table take this option.
    const test::QuellonRun run = test::RunQuellon(
        QStringList{c.Command, "--language", Fixture("export_texts.lng")} + *arguments, 20000);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QString(c.Message).arg(d).toLocal8Bit())) << run.Err.toStdString();
    EXPECT_EQ(test::FolderSnapshot(d), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportRefused,
    ::testing::Values(
        RefusedCase{"LinkToTheInputAsOutput",
                    [](const QString& d) {
                        // The output is a symbolic link to the input. The two paths differ as
                        // text, so the refusal has to come from the file they lead to; writing
                        // through the link would destroy the data.
                        return If(SaveFlowImageAt(d + "/self.dat") &&
                                      QFile::link(d + "/self.dat", d + "/link.csv"),
                                  {d + "/self.dat", "-o", d + "/link.csv"});
                    },
                    1, "cannot write %1/link.csv: it is the input file %1/self.dat"},
        RefusedCase{"InputAsOutput",
                    [](const QString& d) {
                        // The same file in another spelling: "/./" makes the paths unequal as
                        // strings.
                        return If(SaveFlowImageAt(d + "/self.dat"),
                                  {d + "/self.dat", "-o", d + "/./self.dat"});
                    },
                    1, "it is the input file %1/self.dat"},
        RefusedCase{"CollidingBatchNames",
                    [](const QString& d) {
                        // Both data files are named x.dat, so with one output folder each would
                        // become out/x.csv and the second would replace the first. The clash is
                        // reported before either is written, so "out" stays empty.
                        return If(QDir(d).mkpath("a") && QDir(d).mkpath("b") &&
                                      QDir(d).mkpath("out") && SaveFlowImageAt(d + "/a/x.dat") &&
                                      SaveFlowImageAt(d + "/b/x.dat"),
                                  {d + "/a/x.dat", d + "/b/x.dat", "--out-dir", d + "/out"});
                    },
                    2, "%1/a/x.dat and %1/b/x.dat would both be written to %1/out/x.csv"},
        RefusedCase{"OneFileTwice",
                    [](const QString& d) {
                        // Names the one file a second time by going up and back into the folder.
                        // With no --out-dir each output lies beside its input, so both lead to the
                        // same x.csv.
                        return If(SaveFlowImageAt(d + "/x.dat"),
                                  {d + "/x.dat", d + "/../" + QFileInfo(d).fileName() + "/x.dat"});
                    },
                    2, "would both be written to"},
        RefusedCase{"FifoAsOutput",
                    [](const QString& d) {
                        // No -o here: the FIFO has the default output name. Opening a FIFO for
                        // writing blocks until a reader comes, so the kind of file must be found
                        // out without such an open.
                        return If(SaveFlowImageAt(d + "/x.dat") && test::MakeFifo(d + "/x.csv"),
                                  {d + "/x.dat"});
                    },
                    1,
                    "cannot write %1/x.csv: It is a device, FIFO or socket, not a regular file."},
        RefusedCase{"CopyOfDevFullAsOutput",
                    [](const QString& d) {
                        // The node is made inside the test's folder and not taken from /dev, so
                        // the snapshot shows if it was replaced by a regular file. Making it needs
                        // root; otherwise the case is skipped.
                        return If(
                            SaveFlowImageAt(d + "/x.dat") && test::MakeCharDevice(d + "/full", 7),
                            {d + "/x.dat", "-o", d + "/full"});
                    },
                    1, "cannot write %1/full: It is a device, FIFO or socket, not a regular file."},
        RefusedCase{"CopyOfDevNullAsOutput",
                    [](const QString& d) {
                        return If(
                            SaveFlowImageAt(d + "/x.dat") && test::MakeCharDevice(d + "/null", 3),
                            {d + "/x.dat", "-o", d + "/null"});
                    },
                    1, "cannot write %1/null: It is a device, FIFO or socket, not a regular file."},
        RefusedCase{"QuoteAsSeparator",
                    [](const QString& d) {
                        // Text cells are enclosed in double quotes, so a quote inside a number
                        // could not be told from the end of a cell.
                        return If(SaveFlowImageAt(d + "/x.dat"),
                                  {d + "/x.dat", "--decimal-separator", "\""});
                    },
                    2, "--decimal-separator takes one"},
        RefusedCase{
            "CellSeparatorAsSeparator",
            [](const QString& d) {
                // The semicolon parts the cells: 1.5 written as "1;5" would become two of them.
                return If(SaveFlowImageAt(d + "/x.dat"), {d + "/x.dat", "--decimal-separator=;"});
            },
            2, "--decimal-separator takes one"},
        RefusedCase{"LineFeedAsSeparator",
                    [](const QString& d) {
                        // A line feed would break a number across two lines of the file; the
                        // carriage return in the next case belongs to the line end "\r\n" as well.
                        return If(SaveFlowImageAt(d + "/x.dat"),
                                  {d + "/x.dat", "--decimal-separator", "\n"});
                    },
                    2, "--decimal-separator takes one"},
        RefusedCase{"CarriageReturnAsSeparator",
                    [](const QString& d) {
                        return If(SaveFlowImageAt(d + "/x.dat"),
                                  {d + "/x.dat", "--decimal-separator", "\r"});
                    },
                    2, "--decimal-separator takes one"},
        RefusedCase{"EmptyInput",
                    [](const QString& d) {
                        return If(test::FileOfSize(d + "/x.dat", 0).has_value(), {d + "/x.dat"});
                    },
                    1, "%1/x.dat is not a data file: The file has 0 bytes instead of 65536."},
        RefusedCase{"InputOneByteShort",
                    [](const QString& d) {
                        // With the next case this checks both sides of the exact size: 65535 and
                        // 65537 bytes are refused, and only 65536 is a data file.
                        return If(test::FileOfSize(d + "/x.dat", 65535).has_value(),
                                  {d + "/x.dat"});
                    },
                    1, "%1/x.dat is not a data file: The file has 65535 bytes instead of 65536."},
        RefusedCase{"InputOneByteLong",
                    [](const QString& d) {
                        return If(test::FileOfSize(d + "/x.dat", 65537).has_value(),
                                  {d + "/x.dat"});
                    },
                    1, "%1/x.dat is not a data file: The file has 65537 bytes instead of 65536."},
        RefusedCase{
            "FifoWithoutWriterAsInput",
            [](const QString& d) { return If(test::MakeFifo(d + "/x.dat"), {d + "/x.dat"}); }, 1,
            "%1/x.dat is not a data file: It is a device, FIFO or socket, not a regular file."},
        RefusedCase{
            "DevZeroAsInput",
            [](const QString& d) {
                // Reading this device never comes to an end, so it must be refused by its kind and
                // not by its size. The output folder is given so that anything written would show
                // up in the snapshot. Nothing has to be prepared.
                return std::optional<QStringList>({"/dev/zero", "--out-dir", d});
            },
            1, "/dev/zero is not a data file: It is a device, FIFO or socket, not a regular file."},
        // A data file may have any name, a picture's extension too.
        RefusedCase{"PlotOverItsDataFile",
                    [](const QString& d) {
                        // The plot takes only picture names for -o, so the data file has to carry
                        // such a name for the two to be the same file.
                        return If(SaveFlowImageAt(d + "/x.png"),
                                  {d + "/x.png", "--series", "1", "-o", d + "/x.png"});
                    },
                    1, "cannot write %1/x.png: it is the input file %1/x.png", "plot"},
        RefusedCase{
            "ReportOverItsDataFile",
            [](const QString& d) {
                // The same for the report, with a data file named like a PDF.
                return If(SaveFlowImageAt(d + "/x.pdf"), {d + "/x.pdf", "-o", d + "/x.pdf"});
            },
            1, "cannot write %1/x.pdf: it is the input file %1/x.pdf", "report"},
        RefusedCase{"PlotIntoAFifo",
                    [](const QString& d) {
                        // The check on the kind of output file holds for pictures as well, not
                        // only for CSV files.
                        return If(SaveFlowImageAt(d + "/x.dat") && test::MakeFifo(d + "/x.png"),
                                  {d + "/x.dat", "--series", "1", "-o", d + "/x.png"});
                    },
                    1, "cannot write %1/x.png: It is a device, FIFO or socket, not a regular file.",
                    "plot"}),
    [](const auto& p) { return std::string(p.param.Name); });

// "-o -" is standard output; a full disk or device is named by the system's reason.
TEST_F(CliExportTest, StandardOutputAndFullDisks) {
    const QString data = SaveFlowImage("memory.dat");
    const QString csv = dir_.filePath("memory.csv");
    const QStringList arguments = QStringList{data} + FixtureSettings();
    // "-" takes the place of a file name: the bytes on standard output equal the fixture, and no
    // memory.csv appears beside the data file.
    const test::QuellonRun toStdout = Export(arguments + QStringList{"-o", "-"});
    EXPECT_EQ(toStdout.ExitCode, 0) << toStdout.Err.toStdString();
    EXPECT_EQ(toStdout.Out, Read(Fixture("flow_pt1000.csv")));
    EXPECT_FALSE(QFile::exists(csv));

    // Started by hand because standard output must go to /dev/full, where each write fails for
    // lack of space. The command has to notice this and end with status 1, though it opened no
    // file itself.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(test::QuellonProgram(), QStringList{"export"} + arguments + QStringList{"-o", "-"});
    ASSERT_TRUE(full.waitForFinished(20000));
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_EQ(full.readAllStandardError(),
              "quellon export: cannot write -: There is no space left on the disk.\n");

    Write(csv, "old contents");
    // Taken with the old memory.csv in place. The comparison after the failed export then shows
    // both that the old contents survive and that no partial or temporary file is left.
    const auto before = test::FolderSnapshot(dir_.path());
    test::QuellonRun limited;
    {
        // Every write past 100 bytes fails, as on a full disk.
        const test::FileSizeLimit limit(100);
        // The inner block ends the limit right after this run, so the test's own writes further
        // down are not cut off.
        limited = Export(arguments);
    }
    EXPECT_EQ(limited.ExitCode, 1);
    EXPECT_EQ(limited.Err, "quellon export: cannot write " + csv.toLocal8Bit() +
                               ": There is no space left on the disk.\n");
    EXPECT_EQ(test::FolderSnapshot(dir_.path()), before);

    ASSERT_TRUE(QDir(dir_.path()).mkdir("small"));
    const test::SmallTmpfs disk(dir_.filePath("small"), "4k");
    // Without root the test ends here as skipped; the checks above have already been made.
    if (!disk.IsMounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    // One file of 4096 bytes fills the 4k file system completely, so the export finds no room for
    // its output.
    ASSERT_TRUE(test::FileOfSize(dir_.filePath("small/fill"), 4096).has_value());
    const test::QuellonRun noSpace =
        Export(arguments + QStringList{"--out-dir", dir_.filePath("small")});
    EXPECT_EQ(noSpace.ExitCode, 1);
    EXPECT_TRUE(noSpace.Err.endsWith(": There is no space left on the disk.\n"))
        << noSpace.Err.toStdString();
    // Only the filler is left: the failed export has removed whatever it began to write.
    EXPECT_EQ(test::FolderSnapshot(dir_.filePath("small")).size(), 1U);
}

}  // namespace
}  // namespace quellon
