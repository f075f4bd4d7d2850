/*
 * Checks the date, day and random-pick helpers of MyExtentions against a clock and a seed that the
 * tests set. The helpers take neither as an argument: IsToday, IsTodayAnySimpleGamePlayed and
 * RandomGet follow whatever the current engine world holds. A test of a day rule therefore builds
 * a clock and a world first, through AtTime or by hand, and keeps them in scope during the calls.
 * The seed test installs its own Random into such a world in the same way.
 */
#include "game/core/MyExtentions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using engine::DateTime;
using Scripts::MyExtentions;

namespace {

class SetClock final : public engine::WallClock {
public:
    explicit SetClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }

private:
    DateTime now_;
};

// "Now" is 2026/12/23 at the given time of day.
struct AtTime {
    explicit AtTime(int hour, int minute = 0)
        : clock(DateTime::FromParts(2026, 12, 23, hour, minute)) {}
    // Declared before the world, which is given its address: the clock is built first and
    // destroyed last.
    SetClock clock;
    engine::World world{&clock};
};

// Same month and year as AtTime's now, so a case built with it differs from now only in day and
// time.
DateTime Dec(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 12, day, hour, minute, second);
}

TEST(MyExtentionsToDate, ReadsStampsAndThrowsOnOtherText) {
    // The hour may have one digit.
    EXPECT_EQ(MyExtentions::ToDate("2026/12/23 9:05:07"), Dec(23, 9, 5, 7));
    EXPECT_EQ(MyExtentions::ToDate("0001/01/01 0:00:00"), DateTime::MinValue());
    EXPECT_EQ(MyExtentions::ToDate(Dec(23, 21).ToString()), Dec(23, 21));
    // An hour out of range throws; it does not roll over into the next day.
    EXPECT_THROW(MyExtentions::ToDate("2026/12/23 25:00:00"), std::invalid_argument);
    EXPECT_THROW(MyExtentions::ToDate(""), std::invalid_argument);
}

// One table row for both day helpers. `today` is the expected return value, which for
// IsTodayAnySimpleGamePlayed is not the calendar question: "never" expects true there.
struct DayCase {
    const char* what;
    DateTime date;
    bool today;
};

TEST(MyExtentionsIsToday, ComparesTheCalendarDayOnly) {
    AtTime now(15);
    const std::vector<DayCase> cases = {
        {"yesterday 23:59:59", Dec(22, 23, 59, 59), false},
        {"today 00:00:00", Dec(23, 0), true},
        {"today, later than now", Dec(23, 23, 59, 59), true},
        {"tomorrow 00:00:00", Dec(24, 0), false},
        {"same day of another year", DateTime::FromParts(2025, 12, 23, 15, 0, 0), false},
        {"same day of another month", DateTime::FromParts(2026, 11, 23, 15, 0, 0), false},
        {"never", DateTime::MinValue(), false},
    };
    for (const DayCase& c : cases) EXPECT_EQ(MyExtentions::IsToday(c.date), c.today) << c.what;
}

TEST(MyExtentionsIsToday, FollowsTheClockPastMidnight) {
    SetClock late(Dec(23, 23, 59, 59));
    engine::World world(&late);
    EXPECT_TRUE(MyExtentions::IsToday(Dec(23, 0)));
    // One second later the same argument gives the other answer, so the day has to be read from
    // the clock on each call.
    SetClock next(Dec(24, 0));
    engine::ScopedWallClock scope(world, next);
    EXPECT_FALSE(MyExtentions::IsToday(Dec(23, 0)));
}

TEST(MyExtentionsSimpleGame, WindowRunsFromTwentyYesterdayToTwentyTodayExclusive) {
    // False is expected strictly between 20:00 on the 22nd and 20:00 on the 23rd, true on both
    // ends and outside: 20:00:00 on the 22nd gives true, 20:00:01 gives false.
    const std::vector<DayCase> at21 = {
        {"19:59 today", Dec(23, 19, 59), false},
        {"20:00:00 today exactly", Dec(23, 20), true},
        {"20:30 today", Dec(23, 20, 30), true},
        {"20:00:00 yesterday exactly", Dec(22, 20), true},
        {"20:00:01 yesterday", Dec(22, 20, 0, 1), false},
        {"noon yesterday", Dec(22, 12), true},
        {"never", DateTime::MinValue(), true},
    };
    engine::LogCapture quiet;  // each call logs its window
    {
        AtTime now(21);
        for (const DayCase& c : at21)
            EXPECT_EQ(MyExtentions::IsTodayAnySimpleGamePlayed(c.date), c.today) << c.what;
    }
    // The window is tied to the day, not to the time now: the morning gives the same answers.
    AtTime morning(8);
    for (const DayCase& c : at21)
        EXPECT_EQ(MyExtentions::IsTodayAnySimpleGamePlayed(c.date), c.today) << c.what;
}

TEST(MyExtentionsSimpleGame, LogsStartDateAndEnd) {
    AtTime now(21);
    // The single line holds the window's start, the date asked about and the window's end, in that
    // order.
    engine::LogCapture log;
    MyExtentions::IsTodayAnySimpleGamePlayed(Dec(23, 19, 59));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text,
              "2026/12/22 20:00:00 : 2026/12/23 19:59:00 : 2026/12/23 20:00:00");
}

scenario::ParamRow Tip(const char* text) {
    return scenario::ParamRow{{"Text", text}};
}

TEST(MyExtentionsRandomGet, EmptyGivesNoneAndOneElementGivesIt) {
    scenario::ParamTable table("TipsTbl{}");
    EXPECT_EQ(MyExtentions::RandomGet(table), std::nullopt);
    EXPECT_EQ(MyExtentions::RandomGet(std::vector<scenario::ParamRow>{}), std::nullopt);

    ASSERT_TRUE(table.AddRow("Tip01", Tip("はじめまして")));
    const std::vector<scenario::ParamRow> jobs = {Tip("カフェ")};
    // The pick is random, so a single pass could miss a wrong index; twenty make that unlikely.
    for (int i = 0; i < 20; ++i) {
        auto picked = MyExtentions::RandomGet(table);
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->first, "Tip01");
        EXPECT_EQ(picked->second, Tip("はじめまして"));
        EXPECT_EQ(MyExtentions::RandomGet(jobs), Tip("カフェ"));
    }
}

TEST(MyExtentionsRandomGet, EveryElementComesOutAboutEquallyOften) {
    scenario::ParamTable table("TipsTbl{}");
    for (const char* key : {"A", "B", "C", "D"}) ASSERT_TRUE(table.AddRow(key, Tip(key)));
    std::map<std::string, int> seen;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) ++seen[MyExtentions::RandomGet(table)->first];
    // A key that was never drawn is missing from the map, so the loop below would not notice it;
    // this count does.
    ASSERT_EQ(seen.size(), 4u);
    // 1000 expected each; 800 is more than seven standard deviations away.
    for (const auto& [key, count] : seen) EXPECT_GT(count, 800) << key;
}

// A tip or a job offer drawn in a run follows the run's seed.
TEST(MyExtentionsRandomGet, DrawsFromTheRunsSeed) {
    std::vector<scenario::ParamRow> offers;
    for (int i = 0; i < 10; ++i) offers.push_back(Tip(std::to_string(i).c_str()));
    auto draws = [&](uint64_t seed) {
        AtTime run(9);
        // Each call of the lambda builds a new world and a new Random, so the sequence starts
        // again from its seed.
        engine::Installed<engine::Random> seeded(run.world, std::make_unique<engine::Random>(seed));
        std::vector<std::string> picked;
        for (int i = 0; i < 12; ++i)
            picked.push_back(MyExtentions::RandomGet(offers)->Get("Text").AsString());
        return picked;
    };
    EXPECT_EQ(draws(7), draws(7));
    // Twelve draws from ten offers allow 10^12 sequences, so two seeds hardly agree by chance; one
    // draw would agree about one time in ten.
    EXPECT_NE(draws(7), draws(8));
}

}  // namespace
