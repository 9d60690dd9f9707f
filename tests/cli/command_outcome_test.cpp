// SPDX-License-Identifier: GPL-3.0-or-later
// The command line says what happened: a language file that cannot serve is a
// usage error, a list that cannot be read is no empty list, encodings are
// named in any case, and what scripts read (channel ids, moments of reads) is
// the same in every language and time zone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include "export/fixture_blocks.h"
#include "files/data_file.h"
#include "support/data_home.h"
#include "support/fake_sysfs.h"
#include "support/quellon_run.h"

namespace quellon {
namespace {

QString LanguageFile(const char* name) {
    return qEnvironmentVariable("QUELLON_BIN_DIR") + QStringLiteral("/language/") +
           QLatin1String(name);
}

// Sets an environment variable for the programs started while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

class CommandOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            SaveDataFile(data_, test::ImageBuilder().Add(test::FlowPt1000Block()).Image()).Ok);
    }

    QTemporaryDir dir_;
    const QString data_ = dir_.filePath(QStringLiteral("memory.dat"));
};

TEST_F(CommandOutcomeTest, ALanguageFileThatCannotBeReadIsAUsageErrorNamingIt) {
    const QString csv = dir_.filePath(QStringLiteral("out.csv"));
    const QString png = dir_.filePath(QStringLiteral("out.png"));
    const QString port = dir_.filePath(QStringLiteral("no-tty"));
    const QString read = dir_.filePath(QStringLiteral("read.dat"));
    const QStringList commands[] = {{"export", data_, "-o", csv},
                                    {"series", data_},
                                    {"series", data_, "--series", "1", "--stats"},
                                    {"reads"},
                                    {"plot", data_, "--series", "1", "-o", png},
                                    {"read", "--port", port, "-o", read},
                                    {"set-clock", "--port", port},
                                    {"ports", "--sysfs", dir_.path()}};
    struct Case {
        QString File;
        const char* Says;
    };
    for (const Case& c : {Case{dir_.filePath(QStringLiteral("nope.lng")), "cannot read"},
                          Case{dir_.path(), "is a folder"}}) {
        for (const QStringList& command : commands) {
            const test::QuellonRun run =
                test::RunQuellon(command + QStringList{QStringLiteral("--language"), c.File});
            SCOPED_TRACE(command.join(u' ').toStdString() + " with " + c.File.toStdString());
            EXPECT_EQ(run.ExitCode, 2);
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
            EXPECT_TRUE(run.Err.contains(QFile::encodeName(c.File))) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
            EXPECT_FALSE(run.Err.contains("INI-File")) << run.Err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(read));
}

TEST_F(CommandOutcomeTest, EncodingsAreNamedInAnyCase) {
    const QString csv = dir_.filePath(QStringLiteral("out.csv"));
    for (const char* name : {"UTF-8", "Utf-8", "utf-8", "WINDOWS-1252", "Windows-1252"}) {
        const test::QuellonRun run =
            test::RunQuellon({"export", data_, "-o", csv, "--encoding", name, "--language",
                              LanguageFile("deutsch.lng")});
        EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Err.toStdString();
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // "Kälte" of the measuring point in the encoding asked for.
        const bool utf8 = QByteArray(name).toLower() == "utf-8";
        EXPECT_TRUE(file.readAll().contains(utf8 ? "K\xC3\xA4lte" : "K\xE4lte")) << name;
    }
    const test::QuellonRun wrong =
        test::RunQuellon({"export", data_, "-o", csv, "--encoding", "utf8"});
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_TRUE(wrong.Err.contains("--encoding takes")) << wrong.Err.toStdString();
}

// A script finds the flow by its id whatever the language.
TEST_F(CommandOutcomeTest, ChannelsCarryTheSameIdInEveryLanguage) {
    QStringList names;
    for (const char* language : {"deutsch.lng", "english.lng", "nederlands.lng"}) {
        const test::QuellonRun list = test::RunQuellon(
            {"series", data_, "--format", "json", "--language", LanguageFile(language)});
        ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
        const QJsonArray channels = QJsonDocument::fromJson(list.Out)
                                        .object()[QStringLiteral("series")]
                                        .toArray()[0][QStringLiteral("channels")]
                                        .toArray();
        ASSERT_EQ(channels.size(), 3) << list.Out.toStdString();
        QStringList ids;
        for (const auto& channel : channels) {
            ids << channel[QStringLiteral("id")].toString();
        }
        EXPECT_EQ(ids, (QStringList{"flow", "velocity", "pt1000"})) << language;
        names << channels[0][QStringLiteral("name")].toString();

        const test::QuellonRun stats =
            test::RunQuellon({"series", data_, "--series", "1", "--stats", "--format", "json",
                              "--language", LanguageFile(language)});
        ASSERT_EQ(stats.ExitCode, 0) << stats.Err.toStdString();
        QStringList statIds;
        for (const auto& channel :
             QJsonDocument::fromJson(stats.Out).object()[QStringLiteral("channels")].toArray()) {
            statIds << channel[QStringLiteral("id")].toString();
        }
        EXPECT_EQ(statIds, ids) << language;
    }
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u',').toStdString();
}

TEST_F(CommandOutcomeTest, ReadsSaysWhenTheArchiveCannotBeRead) {
    const test::DataHome dataHome(dir_.path());
    // Missing: an empty list.
    const test::QuellonRun missing = test::RunQuellon({"reads"});
    EXPECT_EQ(missing.ExitCode, 0) << missing.Err.toStdString();

    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("quellon-view"))));
    QFile file(dir_.filePath(QStringLiteral("quellon-view/reads")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const char* format : {"text", "json"}) {
        const test::QuellonRun run = test::RunQuellonInEnglish({"reads", "--format", format});
        EXPECT_EQ(run.ExitCode, 1) << format;
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains("cannot read the archive of reads")) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("Not a directory")) << run.Err.toStdString();
    }
    ASSERT_TRUE(file.remove());

    if (::geteuid() != 0) {
        const QString folder = dir_.filePath(QStringLiteral("quellon-view/reads"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::WriteOwner));
        const test::QuellonRun closed = test::RunQuellonInEnglish({"reads"});
        EXPECT_EQ(closed.ExitCode, 1);
        EXPECT_TRUE(closed.Err.contains("You have no permission")) << closed.Err.toStdString();
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A data home whose name is not UTF-8 is not taken for another folder.
    const ScopedVariable bytes("XDG_DATA_HOME", QFile::encodeName(dir_.path()) + "/D\xE4ten");
    const test::QuellonRun unnamed = test::RunQuellon({"reads"});
    EXPECT_EQ(unnamed.ExitCode, 1);
    EXPECT_TRUE(unnamed.Err.contains("XDG_DATA_HOME")) << unnamed.Err.toStdString();
}

TEST_F(CommandOutcomeTest, ReadsHeadingsAreAllInTheLanguageAsked) {
    const test::DataHome dataHome(dir_.path());
    const test::QuellonRun run =
        test::RunQuellon({"reads", "--language", LanguageFile("deutsch.lng")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.trimmed().endsWith("Datei")) << run.Out.toStdString();
}

// New names hold UTC and mean one instant under any zone; names of older
// versions hold local time and are read so. The list is ordered by instant.
TEST_F(CommandOutcomeTest, ReadsGivesTheSameInstantsUnderEveryTimeZone) {
    const test::DataHome dataHome(dir_.path());
    const QString folder = dir_.filePath(QStringLiteral("quellon-view/reads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"2026-12-15T19-49-24Z.dat", "2026-12-15T19-49-25Z-2.dat",
                             "2026-07-01T12-00-00Z.dat", "2026-12-15T08-00-00.dat"}) {
        ASSERT_TRUE(QFile::copy(data_, folder + u'/' + QLatin1String(name)));
    }
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const ScopedVariable tz("TZ", zone);
        const test::QuellonRun run = test::RunQuellon({"reads", "--format", "json"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QStringList names;
        QList<QDateTime> moments;
        for (const auto& read :
             QJsonDocument::fromJson(run.Out).object()[QStringLiteral("reads")].toArray()) {
            names << QFileInfo(read[QStringLiteral("path")].toString()).fileName();
            const QString moment = read[QStringLiteral("moment")].toString();
            moments << QDateTime::fromString(moment, Qt::ISODate);
            // Every moment names its offset from UTC.
            EXPECT_TRUE(moment.endsWith(u'Z') || moment.contains(u'+') || moment.count(u'-') == 3)
                << moment.toStdString();
        }
        const QTimeZone local(zone);
        const QDateTime oldLocal(QDate(2026, 12, 15), QTime(8, 0), local);
        const auto utc = [](int month, int day, int h, int m, int s) {
            return QDateTime(QDate(2026, month, day), QTime(h, m, s), Qt::UTC);
        };
        // In New York 08:00 local is 13:00 UTC, still before 19:49.
        EXPECT_EQ(names, (QStringList{"2026-12-15T19-49-25Z-2.dat", "2026-12-15T19-49-24Z.dat",
                                      "2026-12-15T08-00-00.dat", "2026-07-01T12-00-00Z.dat"}));
        ASSERT_EQ(moments.size(), 4);
        EXPECT_EQ(moments[0], utc(12, 15, 19, 49, 25));
        EXPECT_EQ(moments[1], utc(12, 15, 19, 49, 24));
        EXPECT_EQ(moments[2], oldLocal);
        EXPECT_EQ(moments[3], utc(7, 1, 12, 0, 0));
    }
}

TEST(PortsOutcome, AnUnreadableAdapterListIsAnErrorInEveryForm) {
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0}}});
    ASSERT_TRUE(sysfs.MakeDeviceListUnreadable());
    const QTemporaryDir noRules;
    const QStringList ports = {"ports",           "--sysfs",     sysfs.SysfsRoot(), "--dev",
                               sysfs.DeviceDir(), "--rules-dir", noRules.path()};
    const test::QuellonRun text = test::RunQuellonInEnglish(ports);
    EXPECT_EQ(text.ExitCode, 1);
    EXPECT_TRUE(text.Out.contains("cannot be read")) << text.Out.toStdString();

    const test::QuellonRun json =
        test::RunQuellonInEnglish(ports + QStringList{"--format", "json"});
    EXPECT_EQ(json.ExitCode, 1);
    const QJsonObject root = QJsonDocument::fromJson(json.Out).object();
    EXPECT_TRUE(root[QStringLiteral("adapters")].toArray().isEmpty());
    EXPECT_TRUE(root[QStringLiteral("error")].toString().contains(QStringLiteral("cannot be read")))
        << json.Out.toStdString();
}

}  // namespace
}  // namespace quellon
