// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "quantities/record_moment.h"

namespace quellon {
namespace {

RecordTimeStamp Stamp(int day, int month, int year, int hour, int minute, int second) {
    RecordTimeStamp t;
    t.Day = day, t.Month = month, t.Year = year, t.Hour = hour, t.Minute = minute,
    t.Second = second;
    return t;
}

TEST(RecordMomentTest, CountsCalendarMomentsAndRefusesTheRest) {
    EXPECT_EQ(RecordMoment(Stamp(1, 1, 2000, 0, 0, 0)), 0);
    EXPECT_EQ(RecordMoment(Stamp(2, 1, 2000, 1, 2, 3)), 86400 + 3723);
    EXPECT_EQ(RecordMoment(Stamp(29, 2, 2020, 0, 0, 0)), (365 * 20 + 5 + 59) * 86400LL);
    for (const RecordTimeStamp& t :
         {Stamp(0, 0, 2000, 0, 0, 0), Stamp(31, 4, 2021, 10, 0, 0), Stamp(29, 2, 2021, 0, 0, 0),
          Stamp(1, 13, 2012, 0, 0, 0), Stamp(1, 1, 2012, 24, 0, 0), Stamp(1, 1, 2012, 0, 60, 0),
          Stamp(1, 1, 2012, 0, 0, 60)}) {
        EXPECT_FALSE(RecordMoment(t).has_value()) << t.Day << "." << t.Month << "." << t.Year << " "
                                                  << t.Hour << ":" << t.Minute << ":" << t.Second;
    }
}

TEST(RecordMomentTest, MomentTimeStampGivesTheFieldsBack) {
    for (const RecordTimeStamp& t : {Stamp(1, 1, 2000, 0, 0, 0), Stamp(29, 2, 2020, 23, 59, 59),
                                     Stamp(31, 12, 2063, 12, 0, 1), Stamp(1, 3, 2100, 7, 8, 9)}) {
        const RecordTimeStamp back = MomentTimeStamp(*RecordMoment(t));
        EXPECT_EQ(std::tie(back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second),
                  std::tie(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second));
    }
}

TEST(PlaceMomentsTest, RecordsWithoutAMomentArePlacedByTheirPosition) {
    using M = std::vector<std::optional<long long>>;
    const std::nullopt_t x = std::nullopt;
    struct Case {
        const char* Name;
        M Moments;
        std::vector<long long> Seconds;
    };
    const Case cases[] = {
        {"all valid, kept as they are", {100, 160, 160, 40}, {100, 160, 160, 40}},
        {"after the last valid one, a step each", {100, 160, x, x, 280}, {100, 160, 220, 280, 280}},
        {"steps across missing ones count per position",
         {0, x, 120, x, 240},
         {0, 60, 120, 180, 240}},
        {"before the first valid one", {x, x, 1000, 1010}, {980, 990, 1000, 1010}},
        {"the median step, not a stray one",
         {0, 10, 20, 5000, 5010, x},
         {0, 10, 20, 5000, 5010, 5020}},
        {"none valid: one second apart", {x, x, x}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const PlacedMoments placed = PlaceMoments(c.Moments);
        EXPECT_EQ(placed.Seconds, c.Seconds) << c.Name;
        for (std::size_t i = 0; i < c.Moments.size(); ++i) {
            EXPECT_EQ(placed.Placed[i], !c.Moments[i].has_value()) << c.Name << " " << i;
        }
    }
}

}  // namespace
}  // namespace quellon
