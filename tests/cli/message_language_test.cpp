// SPDX-License-Identifier: GPL-3.0-or-later
// Every message of a command comes in one language, progress and failures
// included: with German texts, no line of a command's output holds a word of
// its English messages.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "export/fixture_blocks.h"
#include "files/data_file.h"
#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_keys.h"
#include "support/data_home.h"
#include "support/fake_sysfs.h"
#include "support/quellon_run.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

// The lower-case words of four letters or more in the messages of a language file.
QSet<QString> MessageWords(const char* languageFile) {
    static const QRegularExpression kNoLetter(QStringLiteral("[^a-z]+"));
    QSet<QString> words;
    for (const LanguageKey& key : CommandLineMessageKeys()) {
        const std::optional<std::string> text =
            ReadIniStringQuietly(test::ShippedLanguageFile(languageFile), key.Section, key.Key);
        EXPECT_TRUE(text.has_value()) << languageFile << ": " << key.Key;
        for (const QString& word :
             AnsiToUnicode(text.value_or("")).toLower().split(kNoLetter, Qt::SkipEmptyParts)) {
            if (word.size() >= 4) {
                words << word;
            }
        }
    }
    return words;
}

// The words of the English messages that the German ones do not use, for
// instance "cannot", "write", "registers", "elapsed", "answer".
const QSet<QString>& EnglishOnlyWords() {
    static const QSet<QString> kWords = MessageWords("english.lng") - MessageWords("deutsch.lng");
    return kWords;
}

// The English message words in a command's output. Paths are left aside (a
// folder may have any name: "…/quellon-view/reads/…"), and so is the name of
// the command before a message ("quellon read: ").
QStringList EnglishWordsIn(const QByteArray& output) {
    static const QRegularExpression kCommand(QStringLiteral("^quellon [a-z-]+: "),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    static const QRegularExpression kNoLetter(QStringLiteral("[^a-z]+"));
    QStringList found;
    const QString text = QString::fromUtf8(output).remove(kCommand);
    for (const QString& token : text.split(kBlanks, Qt::SkipEmptyParts)) {
        if (token.contains(u'/')) {
            continue;
        }
        for (const QString& word : token.toLower().split(kNoLetter, Qt::SkipEmptyParts)) {
            if (EnglishOnlyWords().contains(word)) {
                found << word;
            }
        }
    }
    return found;
}

void ExpectGermanOnly(const test::QuellonRun& run, int exitCode, const QStringList& says) {
    const QByteArray output = run.Out + run.Err;
    EXPECT_EQ(run.ExitCode, exitCode) << output.toStdString();
    for (const QString& fragment : says) {
        EXPECT_TRUE(QString::fromUtf8(output).contains(fragment))
            << fragment.toStdString() << " missing in:\n"
            << output.toStdString();
    }
    EXPECT_EQ(EnglishWordsIn(output), QStringList()) << output.toStdString();
}

TEST(MessageLanguage, TheEnglishWordsTellTheLanguagesApart) {
    for (const char* word : {"cannot", "write", "registers", "elapsed", "answer", "reading"}) {
        EXPECT_TRUE(EnglishOnlyWords().contains(QLatin1String(word))) << word;
    }
    EXPECT_EQ(EnglishWordsIn("quellon read: /tmp/cannot/write kann nicht geschrieben werden"),
              QStringList());
    EXPECT_EQ(EnglishWordsIn("quellon read: read 5 registers"), (QStringList{"read", "registers"}));
    EXPECT_EQ(EnglishWordsIn("Informatin: Error reading INI-File >cannot_write<"),
              (QStringList{"reading", "file", "cannot", "write"}));
}

// Where a device command takes its language from.
enum class LanguageFrom { Option, Settings };

struct DeviceCase {
    const char* Name;
    QStringList Sim;  // the simulator's options; it serves its demo memory
    // The command's arguments; `port` is the simulator's, `d` a folder of the test.
    std::function<QStringList(const QString& d, const QString& port)> Arguments;
    int ExitCode;
    QStringList Says;  // in the last run's output
    LanguageFrom Language = LanguageFrom::Option;
    int Runs = 1;
    // The archive lives here below the test's folder; "blocked" is a file.
    const char* DataHome = "home";
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.Name;
}

class DeviceCommandLanguage : public ::testing::TestWithParam<DeviceCase> {
protected:
    // A copy of quellon beside German settings, as an installation in German.
    QString GermanProgram() const {
        const QString folder = dir_.filePath(QStringLiteral("program"));
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/language")));
        EXPECT_TRUE(QFile::copy(test::QuellonProgram(), folder + QStringLiteral("/quellon")));
        EXPECT_TRUE(QFile::copy(test::ShippedLanguageFile("deutsch.lng"),
                                folder + QStringLiteral("/language/deutsch.lng")));
        QFile settings(folder + QStringLiteral("/settings.ini"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[SYSTEM]\r\nlanguage=0\r\nlang 0=language/deutsch.lng\r\n");
        return folder + QStringLiteral("/quellon");
    }

    QTemporaryDir dir_;
    test::SimProcess sim_;
};

TEST_P(DeviceCommandLanguage, SaysEverythingInGerman) {
    const DeviceCase& c = GetParam();
    ASSERT_TRUE(sim_.Start(c.Sim)) << sim_.Error().toStdString();
    const QString home = dir_.filePath(QLatin1String(c.DataHome));
    if (QLatin1String(c.DataHome) == QLatin1String("blocked")) {
        QFile blocked(home);
        ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    }
    const test::DataHome dataHome(home);
    const QStringList arguments = c.Arguments(dir_.path(), sim_.DevicePath());
    const QString program =
        c.Language == LanguageFrom::Option ? test::QuellonProgram() : GermanProgram();
    const QStringList language =
        c.Language == LanguageFrom::Option
            ? QStringList{QStringLiteral("--language"), test::ShippedLanguageFile("deutsch.lng")}
            : QStringList();
    test::QuellonRun run;
    for (int i = 0; i < c.Runs; ++i) {
        run = test::RunProgram(program, arguments + language);
    }
    ExpectGermanOnly(run, c.ExitCode, c.Says);
}

QStringList ReadInto(const QString& d, const QString& port) {
    return {QStringLiteral("read"), QStringLiteral("--port"), port, QStringLiteral("-o"),
            d + QStringLiteral("/read.dat")};
}

QStringList SetClock(const QString&, const QString& port) {
    return {QStringLiteral("set-clock"), QStringLiteral("--port"), port};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceCommandLanguage,
    ::testing::Values(
        // Into a pipe: the progress lines, the summary and the archive's copy.
        DeviceCase{"Read",
                   {},
                   ReadInto,
                   0,
                   {"Register aus", "dort enden die Daten", "Bytes in",
                    "im Archiv der Auslesungen aufbewahrt"}},
        DeviceCase{"ReadWithSettingsInGerman",
                   {},
                   ReadInto,
                   0,
                   {"Register aus", "dort enden die Daten"},
                   LanguageFrom::Settings},
        // The second read takes the memory from the first one's copy.
        DeviceCase{"ReadAgain",
                   {},
                   ReadInto,
                   0,
                   {"die ersten", "gleich der archivierten Auslesung"},
                   LanguageFrom::Option,
                   2},
        DeviceCase{"ReadWithoutArchiveCopyNorJob",
                   {},
                   [](const QString& d, const QString& port) {
                       return ReadInto(d, port)
                              << QStringLiteral("--customer") << QStringLiteral("Stadtwerke");
                   },
                   0,
                   {"keine Kopie im Archiv", "Der Auftrag wurde nicht aufbewahrt"},
                   LanguageFrom::Option,
                   1,
                   "blocked"},
        DeviceCase{"ReadOfASilentInstrument",
                   {"--no-answer", "1"},
                   ReadInto,
                   1,
                   {"antwortet nicht", "Ursache: Das Messger\u00e4t antwortet nicht."}},
        DeviceCase{"ReadBreaksOff",
                   {"--close-after", "42"},
                   ReadInto,
                   1,
                   {"brach bei Register", "wurde nicht geschrieben"}},
        DeviceCase{"ReadIntoAFolder",
                   {},
                   [](const QString& d, const QString& port) {
                       return QStringList{QStringLiteral("read"), QStringLiteral("--port"), port,
                                          QStringLiteral("-o"), d};
                   },
                   1,
                   {"kann nicht geschrieben werden: Es ist ein Ordner."}},
        DeviceCase{"LogThatCannotBeWritten",
                   {},
                   [](const QString& d, const QString& port) {
                       return ReadInto(d, port)
                              << QStringLiteral("--log") << d + QStringLiteral("/no/such.log");
                   },
                   1,
                   {"kann nicht geschrieben werden: Datei oder Ordner nicht vorhanden."}},
        DeviceCase{"NoAdapterDriver",
                   {},
                   [](const QString& d, const QString&) {
                       return QStringList{QStringLiteral("read"), QStringLiteral("--sysfs"), d,
                                          QStringLiteral("-o"), d + QStringLiteral("/read.dat")};
                   },
                   1,
                   {"Messger\u00e4t nicht gefunden", "Treiber ist nicht geladen"}},
        DeviceCase{"SetClock", {}, SetClock, 0, {"gestellt auf"}},
        DeviceCase{"SetClockWhereTheTimeIsNotTaken",
                   {"--close-after", "2"},
                   SetClock,
                   1,
                   {"nahm die Zeit", "weder Zeit noch Datum"}},
        DeviceCase{"SetClockOfASilentInstrument",
                   {"--no-answer", "1"},
                   SetClock,
                   1,
                   {"antwortet nicht"},
                   LanguageFrom::Settings}),
    [](const auto& p) { return std::string(p.param.Name); });

struct FileCase {
    const char* Name;
    // Prepares the folder `d` (with a data file d/memory.dat of one series)
    // and gives the command's arguments.
    std::function<QStringList(const QString& d)> Arguments;
    int ExitCode;
    const char* Says;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.Name;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class FileCommandLanguage : public ::testing::TestWithParam<FileCase> {
protected:
    QTemporaryDir dir_;
};

TEST_P(FileCommandLanguage, FailuresAreReportedInGerman) {
    const FileCase& c = GetParam();
    const QString d = dir_.path();
    ASSERT_TRUE(SaveDataFile(d + QStringLiteral("/memory.dat"),
                             test::ImageBuilder().Add(test::FlowPt1000Block()).Image())
                    .Ok);
    const test::DataHome dataHome(d + QStringLiteral("/home"));
    const QStringList arguments = c.Arguments(d);
    ASSERT_FALSE(arguments.isEmpty());
    const test::QuellonRun run =
        test::RunQuellon(arguments + QStringList{QStringLiteral("--language"),
                                                 test::ShippedLanguageFile("deutsch.lng")});
    ExpectGermanOnly(run, c.ExitCode, {QString::fromUtf8(c.Says)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileCommandLanguage,
    ::testing::Values(
        FileCase{"ExportOfAMissingFile",
                 [](const QString& d) {
                     return QStringList{"export", d + "/missing.dat", "-o", d + "/x.csv"};
                 },
                 1, "missing.dat kann nicht gelesen werden: Datei oder Ordner nicht vorhanden."},
        FileCase{"ExportOfAShortFile",
                 [](const QString& d) {
                     return WriteBytes(d + "/short.dat", QByteArray(1000, '\x5A'))
                                ? QStringList{"export", d + "/short.dat", "-o", d + "/x.csv"}
                                : QStringList();
                 },
                 1, "short.dat ist keine Datendatei: Die Datei hat 1000 Bytes statt 65536."},
        FileCase{"ExportIntoAFolder",
                 [](const QString& d) {
                     return QStringList{"export", d + "/memory.dat", "-o", d};
                 },
                 1, "kann nicht geschrieben werden: Es ist ein Ordner."},
        FileCase{"ExportOverItsInput",
                 [](const QString& d) {
                     return QStringList{"export", d + "/memory.dat", "-o", d + "/./memory.dat"};
                 },
                 1, "Es ist die Eingabedatei"},
        FileCase{"ExportOfAMissingSeries",
                 [](const QString& d) {
                     return QStringList{"export", d + "/memory.dat", "--series", "5",
                                        "-o",     d + "/x.csv"};
                 },
                 1, "memory.dat enth\u00e4lt keine Messreihe 5"},
        FileCase{"StatisticsOfAMissingSeries",
                 [](const QString& d) {
                     return QStringList{"series", d + "/memory.dat", "--stats", "--series", "5"};
                 },
                 1, "enth\u00e4lt keine Messreihe 5"},
        FileCase{"PlotOfAMissingSeries",
                 [](const QString& d) {
                     return QStringList{"plot", d + "/memory.dat", "--series", "5",
                                        "-o",   d + "/x.png"};
                 },
                 1, "enth\u00e4lt keine Messreihe 5"},
        FileCase{"PlotIntoAFolder",
                 [](const QString& d) {
                     return QDir(d).mkdir("x.png")
                                ? QStringList{"plot", d + "/memory.dat", "--series", "1",
                                              "-o",   d + "/x.png"}
                                : QStringList();
                 },
                 1, "kann nicht geschrieben werden: Es ist ein Ordner."},
        FileCase{"ReportOfAnErasedMemory",
                 [](const QString& d) {
                     return WriteBytes(d + "/erased.dat", QByteArray(65536, '\xFF'))
                                ? QStringList{"report", d + "/erased.dat", "-o", d + "/x.pdf"}
                                : QStringList();
                 },
                 1, "erased.dat enth\u00e4lt keine Messreihen"},
        FileCase{"ReportOverItsInput",
                 [](const QString& d) {
                     return QFile::copy(d + "/memory.dat", d + "/x.pdf")
                                ? QStringList{"report", d + "/x.pdf", "-o", d + "/x.pdf"}
                                : QStringList();
                 },
                 1, "Es ist die Eingabedatei"},
        FileCase{"ArchiveThatIsAFile",
                 [](const QString& d) {
                     return WriteBytes(d + "/home", "no folder") ? QStringList{"reads"}
                                                                 : QStringList();
                 },
                 1, "kann nicht gelesen werden"},
        // A file of the archive that is no data file is listed with the reason.
        FileCase{"ArchiveWithAShortFile",
                 [](const QString& d) {
                     const QString folder = d + "/home/quellon-view/reads";
                     return QDir().mkpath(folder) &&
                                    WriteBytes(folder + "/2026-12-15T19-49-24Z.dat",
                                               QByteArray(100, '\x5A'))
                                ? QStringList{"reads"}
                                : QStringList();
                 },
                 0, "Die Datei hat 100 Bytes statt 65536."}),
    [](const auto& p) { return std::string(p.param.Name); });

// The adapter list with its notes, the rule's state and the notice of a slow
// adapter; and a list that cannot be read, in text and JSON.
TEST(PortsLanguage, ListAndNoticesAreInGerman) {
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0, .Product = "Konverter X1"},
                                       {.TtyNumber = 1,
                                        .Product = std::nullopt,
                                        .DeviceNode = false,
                                        .LatencyTimer = "16"}}});
    ASSERT_TRUE(sysfs.IsValid());
    const QTemporaryDir noRules;
    const QStringList ports = {
        "ports",        "--sysfs",         sysfs.SysfsRoot(),
        "--dev",        sysfs.DeviceDir(), "--rules-dir",
        noRules.path(), "--language",      test::ShippedLanguageFile("deutsch.lng")};
    ExpectGermanOnly(test::RunQuellon(ports), 0,
                     {"(keine Beschreibung)", "keine Ger\u00e4tedatei", "Latenz 16 ms",
                      "Keiner davon ist der Adapter", "Adapter-Regel: nicht eingerichtet.",
                      "Das Auslesen wird langsam", "Bis der Adapter abgezogen wird"});

    ASSERT_TRUE(sysfs.MakeDeviceListUnreadable());
    ExpectGermanOnly(test::RunQuellon(ports), 1, {"kann nicht aus"});
    // In JSON the keys are the same in every language; the error is a message.
    const test::QuellonRun json = test::RunQuellon(ports + QStringList{"--format", "json"});
    EXPECT_EQ(json.ExitCode, 1);
    const QString error = QJsonDocument::fromJson(json.Out).object()["error"].toString();
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht aus"))) << json.Out.toStdString();
    EXPECT_EQ(EnglishWordsIn(error.toUtf8()), QStringList()) << error.toStdString();
}

}  // namespace
}  // namespace quellon
