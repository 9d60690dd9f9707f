// SPDX-License-Identifier: GPL-3.0-or-later
// One search for every list of archived reads: which reads a typed text leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <QDateTime>

#include "archive/listing/archive_search.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

ArchivedSeries SeriesAt(long long number, const std::string& point, int day, int hours) {
    return {number, point, 60, RecordTimeStamp{0, 0, 3, 8, day, 2026},
            RecordTimeStamp{0, 0, 3, 8 + hours, day, 2026}};
}

ArchivedReadSummary ReadAt(const QDateTime& moment, std::vector<ArchivedSeries> series) {
    ArchivedReadSummary read;
    read.Read = {QStringLiteral("/archive/read.dat"), moment};
    read.SeriesCount = series.size();
    read.Series = std::move(series);
    return read;
}

// Three reads: a job at Stadtwerke Nord through a known adapter, a boiler read
// without either, and a file that is no data file.
std::vector<ArchivedReadSummary> Reads() {
    ArchivedReadSummary nord = ReadAt(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)),
                                      {SeriesAt(1, "Vorlauf Nord", 3, 2), SeriesAt(2,
                                                                                   "R\xFC"
                                                                                   "cklauf Nord",
                                                                                   4, 1)});
    nord.Job = {QStringLiteral("Stadtwerke Nord"), QStringLiteral("Pumpenhaus 2"),
                QStringLiteral("J. Meier"), QStringLiteral("Pumpe getauscht")};
    nord.Instrument = {QStringLiteral("FT4XK2"), QStringLiteral("Hydrix Handmessgeraet")};
    const ArchivedReadSummary kessel =
        ReadAt(QDateTime(QDate(2026, 3, 21), QTime(16, 0, 0)), {SeriesAt(1, "Kessel 3", 20, 5)});
    ArchivedReadSummary broken = ReadAt(QDateTime(QDate(2026, 3, 25), QTime(7, 15, 0)), {});
    broken.Problem = ReasonOfError(EACCES);
    return {nord, kessel, broken};
}

struct SearchCase {
    const char* Text;
    std::vector<int> Found;  // indices into Reads()
};

TEST(ArchiveSearch, EveryWordIsFoundInAMeasuringPointTheJobTheAdapterOrADate) {
    test::ScriptedDialogs dialogs;
    IniAccess ini(dialogs);
    // Dates as "14.03.2026".
    const LanguageTexts texts(ini, QString::fromLocal8Bit(qgetenv("QUELLON_SOURCE_DIR")) +
                                       "/tests/export/fixtures/export_texts.lng");
    CachedTexts cached(texts);
    const std::vector<SearchCase> cases = {
        {"", {0, 1, 2}},
        {"  \t ", {0, 1, 2}},
        // A word of a measuring point, in any letter case.
        {"vorlauf", {0}},
        {"KESSEL", {1}},
        {"R\xC3\x9C"
         "CKLAUF",
         {0}},
        {"nord", {0}},
        // The job's fields and the adapter.
        {"stadtwerke", {0}},
        {"pumpenhaus", {0}},
        {"meier", {0}},
        {"getauscht", {0}},
        {"ft4xk2", {0}},
        {"handmessger", {0}},
        // Dates of the read and of a series' first or last record, in both forms.
        {"14.03.2026", {0}},
        {"2026-03-14", {0}},
        {"2026-03-14 09:30", {0}},
        {"04.03.2026 09:00:00", {0}},
        {"2026-03-20 13:00:00", {1}},
        {"21.03.2026", {1}},
        {"2026-03-25", {2}},
        {"03.2026", {0, 1, 2}},
        // Every word must be found, each anywhere.
        {"nord 2026-03-04", {0}},
        {"kessel  Stadtwerke", {}},
        {"vorlauf kessel", {}},
        {"nirgends", {}},
    };
    const std::vector<ArchivedReadSummary> reads = Reads();
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<int> found;
        for (int i = 0; i < static_cast<int>(reads.size()); ++i) {
            if (MatchesArchiveSearch(reads[static_cast<std::size_t>(i)], QString::fromUtf8(c.Text),
                                     cached)) {
                found.push_back(i);
            }
        }
        EXPECT_EQ(found, c.Found);
    }
}

}  // namespace
}  // namespace quellon
