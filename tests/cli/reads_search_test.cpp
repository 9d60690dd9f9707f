// SPDX-License-Identifier: GPL-3.0-or-later
// quellon reads --search over reads archived by quellon read from the
// simulator: each is found by its measuring points, its job and its dates, and
// the JSON tells every series and the adapter it came through.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "device/image_builder.h"
#include "sim/demo_memory.h"
#include "support/data_home.h"
#include "support/fake_sysfs.h"
#include "support/quellon_run.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

using test::RunQuellon;

struct SeriesSpec {
    std::string Point;
    int Day;  // of March 2026
    int Records;
};

// Builds the memory through the image builder and cuts it to the size the simulator takes. Record
// r of a series falls r minutes after 08:00 on its day, so 90 records run from 08:00 to 09:29; the
// tests' expected first and last moments rest on this.
QByteArray MemoryOf(const std::vector<SeriesSpec>& series) {
    test::ImageBuilder builder;
    for (const SeriesSpec& s : series) {
        test::BlockSpec b;
        // Appending 16 spaces before cutting gives exactly 16 characters for a name of any length:
        // a short one is padded, a long one cut.
        b.MeasuringPoint = (s.Point + std::string(16, ' ')).substr(0, 16);
        // Has to agree with the two floats pushed into each record below.
        b.ValueCount = 2;
        b.ChannelMask = 0x06;
        for (int r = 0; r < s.Records; ++r) {
            b.Records.push_back({test::PackTimeStamp(s.Day, 3, 2026, 8 + r / 60, r % 60, 0),
                                 {static_cast<float>(r), 20.5F}});
        }
        builder.Add(b);
    }
    const DeviceImageArray& image = builder.Image();
    // The builder's image is only referenced, and the builder dies with this function; QByteArray
    // copies the bytes, so the result outlives both.
    return {reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(kSimMemoryBytes)};
}

class ReadsSearch : public ::testing::Test {
protected:
    // quellon read of the memory from the simulator; `options` names the port
    // after the simulator's device.
    void Read(const QByteArray& memory,
              const std::function<QStringList(const QString& device)>& options) {
        // Each call writes the same file again, and Truncate clears what the call before left in
        // it.
        const QString file = dir_.filePath(QStringLiteral("memory.bin"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(memory), memory.size());
        // Closing writes out buffered bytes before the simulator opens the file.
        f.close();
        ASSERT_TRUE(sim_.Start({file})) << sim_.Error().toStdString();
        // The options are asked for only now, because the device path is known once the simulator
        // has started.
        const test::QuellonRun run =
            RunQuellon(QStringList{"read", "-o", dir_.filePath(QStringLiteral("read.bin")),
                                   "--language", test::ShippedLanguageFile("english.lng")} +
                       options(sim_.DevicePath()));
        // Stopped before the checks, which return at once on failure, so that a failed read leaves
        // no simulator running and the next Read can start it again.
        sim_.Stop();
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        // The exit code alone would not show that the read was archived, which is what the
        // searches depend on.
        ASSERT_TRUE(run.Out.contains("kept in the archive of reads")) << run.Out.toStdString();
    }

    // The reads `quellon reads --search text` lists, as its JSON gives them,
    // with the dates of the German texts ("20.03.2026").
    static QJsonArray Found(const QString& text) {
        // The language file decides how a date in the search text is written, so it is named here
        // instead of left to the machine's settings.
        const QString german = QFileInfo(test::QuellonProgram())
                                   .dir()
                                   .filePath(QStringLiteral("language/deutsch.lng"));
        const test::QuellonRun run =
            RunQuellon({"reads", "--search", text, "--format", "json", "--language", german});
        // ASSERT cannot be used in a function that returns a value. A failed run may end as an
        // empty array, so this check keeps a count of 0 from passing for the wrong reason.
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        return QJsonDocument::fromJson(run.Out)["reads"].toArray();
    }

    QTemporaryDir dir_;
    QTemporaryDir home_;
    // Must stay below home_, whose path it is built from. All reads of one test gather in this one
    // archive.
    test::DataHome dataHome_{home_.path()};
    test::SimProcess sim_;
};

struct Expected {
    const char* Search;
    // In the order of the read's series.
    QStringList Points;  // of the one read found
};

TEST_F(ReadsSearch, FindsEachReadByAMeasuringPointItsCustomerOrADate) {
    // The first read comes through an adapter with a serial number, found by
    // its description, and carries a job.
    test::FakeSysfs sysfs({.Devices = {{.TtyNumber = 0,
                                        .Product = "Hydrix Handmessgeraet",
                                        .Serial = "FT4XK2",
                                        .DeviceNode = false}}});
    ASSERT_TRUE(sysfs.IsValid());
    // An ASSERT inside Read leaves only Read; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(Read(
        MemoryOf({{"Vorlauf Nord", 3, 90}, {"Ruecklauf Nord", 4, 20}}), [&](const QString& sim) {
            // No port is named here: the command gets the sysfs and device folders and has to find
            // ttyUSB0, which this link leads to the simulator's device.
            std::filesystem::create_symlink(sim.toStdString(),
                                            (sysfs.DeviceDir() + "/ttyUSB0").toStdString());
            return QStringList{"--sysfs",    sysfs.SysfsRoot(), "--dev",  sysfs.DeviceDir(),
                               "--customer", "Stadtwerke Nord", "--site", "Pumpenhaus 2"};
        }));
    // Naming the port directly, without customer or site, gives reads that have neither adapter
    // data nor a job.
    const auto port = [](const QString& sim) { return QStringList{"--port", sim}; };
    ASSERT_NO_FATAL_FAILURE(Read(MemoryOf({{"Kessel 3", 20, 5}}), port));
    ASSERT_NO_FATAL_FAILURE(Read(MemoryOf({{"Pumpe Sued", 27, 7}, {"Pumpe West", 28, 1}}), port));

    const QStringList nord = {"Vorlauf Nord", "Ruecklauf Nord"};
    const QStringList kessel = {"Kessel 3"};
    const QStringList pumpe = {"Pumpe Sued", "Pumpe West"};
    // Case does not matter, and words may match in different fields, as "pumpenhaus nord" does
    // with site and customer. Dates are taken in German and ISO form and may belong to any series
    // of the read: 04.03.2026 is the second one's day.
    const std::vector<Expected> cases = {
        {"vorlauf", nord},    {"KESSEL", kessel},        {"west", pumpe},
        {"stadtwerke", nord}, {"pumpenhaus nord", nord}, {"ft4xk2", nord},
        {"04.03.2026", nord}, {"2026-03-20", kessel},    {"28.03.2026 08:00:00", pumpe},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.Search);
        const QJsonArray found = Found(QString::fromUtf8(c.Search));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]["measuring_points"].toVariant().toStringList(), c.Points);
    }
    // Both words occur in the archive but in different reads, and one read has to match them all.
    EXPECT_EQ(Found(QStringLiteral("pumpe kessel")).size(), 0);
    EXPECT_EQ(Found(QStringLiteral("03.2026")).size(), 3);

    // Every series of each read, and the adapter of the one that has it.
    const QJsonArray all = Found(QString());
    ASSERT_EQ(all.size(), 3);
    // An empty search lists everything, newest first, so the read made first is the last element.
    const QJsonObject first = all[2].toObject();
    EXPECT_EQ(first["instrument"].toObject(),
              (QJsonObject{{"adapter_serial", "FT4XK2"},
                           {"adapter_description", "Hydrix Handmessgeraet"}}));
    EXPECT_EQ(first["job"]["customer"].toString(), QStringLiteral("Stadtwerke Nord"));
    // Records are a minute apart: 90 from 08:00 end 89 minutes later at 09:29, 20 end at 08:19.
    EXPECT_EQ(first["series_list"].toArray(),
              (QJsonArray{QJsonObject{{"number", 1},
                                      {"measuring_point", "Vorlauf Nord"},
                                      {"records", 90},
                                      {"first_record", "2026-03-03T08:00:00"},
                                      {"last_record", "2026-03-03T09:29:00"}},
                          QJsonObject{{"number", 2},
                                      {"measuring_point", "Ruecklauf Nord"},
                                      {"records", 20},
                                      {"first_record", "2026-03-04T08:00:00"},
                                      {"last_record", "2026-03-04T08:19:00"}}}));
    // The newest read named its port directly and gave no job: both are null in the JSON.
    EXPECT_TRUE(all[0]["instrument"].isNull());
    EXPECT_TRUE(all[0]["job"].isNull());
    EXPECT_EQ(all[0]["series_list"].toArray().size(), 2);
    EXPECT_EQ(all[1]["series_list"][0]["measuring_point"].toString(), QStringLiteral("Kessel 3"));
}

}  // namespace
}  // namespace quellon
