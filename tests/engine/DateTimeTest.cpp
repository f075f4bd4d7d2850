/*
 * Pins down a calendar time expressed as a tick count from midnight of 0001/01/01: its conversion
 * to and from calendar parts and text, and the split of a time span into days down to
 * milliseconds. The calendar tests come first because the text tests build expected values with
 * FromParts and so lean on it. Larger tests walk a table or a long range of values in a loop. No
 * mutable state is shared between tests, so each can run alone.
 */
#include "platform/engine/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
// Comes to 864,000,000,000, too large for 32 bits; the product is computed in 64 bits because
// TicksPerSecond is an int64_t.
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

struct Parts {
    int year, month, day, hour, minute, second;
};

// Uses EXPECT so that one run shows every part that is wrong. Failures are reported at these
// lines, not at the caller's, so a caller looping over cases needs a trace to tell them apart.
void ExpectParts(DateTime t, const Parts& p) {
    EXPECT_EQ(t.Year(), p.year);
    EXPECT_EQ(t.Month(), p.month);
    EXPECT_EQ(t.Day(), p.day);
    EXPECT_EQ(t.Hour(), p.hour);
    EXPECT_EQ(t.Minute(), p.minute);
    EXPECT_EQ(t.Second(), p.second);
}

TEST(DateTimeCalendar, TicksOfKnownMoments) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime::FromParts(1, 1, 2).Ticks(), TicksPerDay);
    // 719,162 days separate 0001/01/01 from 1970/01/01; times 864,000,000,000 ticks per day gives
    // this number, which also fixes a tick at 100 nanoseconds.
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 23, 9, 5, 7).Ticks(), 639'336'135'070'000'000);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 23, 9, 5, 7, 250).Millisecond(), 250);
    // One tick short of 10000/01/01, so the maximum carries a fraction of .9999999 seconds.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3'155'378'975'999'999'999);
}

TEST(DateTimeCalendar, PartsSurviveTheTicks) {
    // The rows sit on the edges of the leap rule: years 4, 400, 2000 and 2024 have a February 29,
    // while 100 and 1900 do not, so there March 1 directly follows February 28. Year ends and both
    // ends of the range are covered too.
    const std::vector<Parts> cases = {
        {1, 1, 1, 0, 0, 0},         {1, 12, 31, 23, 59, 59}, {4, 2, 29, 12, 0, 0},
        {100, 3, 1, 0, 0, 0},       {400, 2, 29, 1, 2, 3},   {1900, 2, 28, 23, 59, 59},
        {1900, 3, 1, 0, 0, 0},      {2000, 2, 29, 6, 30, 0}, {2024, 2, 29, 23, 59, 59},
        {2025, 12, 31, 23, 59, 59}, {2026, 1, 1, 0, 0, 0},   {2026, 12, 23, 9, 5, 7},
        {9999, 12, 31, 23, 59, 59},
    };
    for (const Parts& p : cases) {
        SCOPED_TRACE(testing::Message() << p.year << "/" << p.month << "/" << p.day);
        ExpectParts(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second), p);
    }
}

TEST(DateTimeCalendar, ConsecutiveDaysAcrossFourHundredYears) {
    // Every day from 1600 to 2000 must follow the previous one by exactly one calendar step.
    DateTime t = DateTime::FromParts(1600, 1, 1);
    int y = 1600, m = 1, d = 1;
    // Holds its own leap rule instead of asking DateTime, so an error in the class cannot hide in
    // the expected value. For 1900 the rule gives 28 days, for 1600 it gives 29.
    auto daysIn = [](int year, int month) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return month == 2 && leap ? 29 : days[month - 1];
    };
    // 400 years of 365 days plus 97 leap days make 146,097 steps. ASSERT ends the test at the
    // first wrong day; otherwise one slip would repeat for the rest of the walk.
    for (int i = 0; i < 146'097; ++i) {
        ASSERT_EQ(t.Year(), y);
        ASSERT_EQ(t.Month(), m);
        ASSERT_EQ(t.Day(), d);
        t = t.AddDays(1);
        if (++d > daysIn(y, m)) {
            d = 1;
            // The comma keeps both assignments under the if, so the year advances only when
            // December runs over.
            if (++m > 12) m = 1, ++y;
        }
    }
    EXPECT_EQ(t, DateTime::FromParts(2000, 1, 1));
}

TEST(DateTimeCalendar, OutOfRangePartsAreRefused) {
    // Each row breaks one field, either just past its limit or by naming a day its month lacks,
    // such as 2026/2/29 or 1900/2/29. Hour 24 and second 60 are refused, not carried over.
    const std::vector<Parts> cases = {
        {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2026, 0, 1, 0, 0, 0},
        {2026, 13, 1, 0, 0, 0}, {2026, 1, 0, 0, 0, 0},  {2026, 1, 32, 0, 0, 0},
        {2026, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2026, 2, 30, 0, 0, 0},
        {2026, 4, 31, 0, 0, 0}, {2026, 1, 1, 24, 0, 0}, {2026, 1, 1, -1, 0, 0},
        {2026, 1, 1, 0, 60, 0}, {2026, 1, 1, 0, 0, 60},
    };
    for (const Parts& p : cases) {
        SCOPED_TRACE(testing::Message() << p.year << "/" << p.month << "/" << p.day << " " << p.hour
                                        << ":" << p.minute << ":" << p.second);
        EXPECT_EQ(DateTime::TryFromParts(p.year, p.month, p.day, p.hour, p.minute, p.second),
                  std::nullopt);
        EXPECT_THROW(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second),
                     std::out_of_range);
    }
    // Checked apart from the table because Parts has no millisecond field; 999 is the largest
    // value accepted.
    EXPECT_EQ(DateTime::TryFromParts(2026, 1, 1, 0, 0, 0, 1000), std::nullopt);
}

TEST(DateTimeCalendar, WeekDayAndDate) {
    EXPECT_EQ(DateTime::MinValue().WeekDay(), DayOfWeek::Monday);
    // Day zero is a Monday and this date is day 739,972, which leaves 2 when divided by 7, hence
    // Wednesday.
    EXPECT_EQ(DateTime::FromParts(2026, 12, 23).WeekDay(), DayOfWeek::Wednesday);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 27).WeekDay(), DayOfWeek::Sunday);
    EXPECT_EQ(DateTime::FromParts(2000, 2, 29).WeekDay(), DayOfWeek::Tuesday);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 23, 23, 59, 59).Date(),
              DateTime::FromParts(2026, 12, 23));
    EXPECT_EQ(DateTime::FromParts(2025, 12, 31, 23, 0, 0).AddHours(1),
              DateTime::FromParts(2026, 1, 1));
}

TEST(TimeSpanParts, TruncateTowardZero) {
    // 49 hours split into 2 days and 1 hour, and 4.5 seconds into 4 seconds and 500 milliseconds.
    const TimeSpan span =
        TimeSpan::FromHours(49) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4.5);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 500);
    const TimeSpan back = -span;
    // Negating a span flips the sign of every part and keeps its size. Rounding down instead would
    // give -3 days here.
    EXPECT_EQ(back.Days(), -2);
    EXPECT_EQ(back.Hours(), -1);
    EXPECT_EQ(back.Minutes(), -3);
    EXPECT_EQ(back.Seconds(), -4);
    EXPECT_EQ(back.Milliseconds(), -500);
}

struct TextCase {
    const char* text;
    DateTime time;
};

TEST(DateTimeText, WritesTheStampForm) {
    // Month, day, minute and second are padded to two digits and the year to four, but the hour is
    // not: 9:05:07, yet 10:00:00.
    const std::vector<TextCase> cases = {
        {"0001/01/01 0:00:00", DateTime::MinValue()},
        {"2026/12/23 9:05:07", DateTime::FromParts(2026, 12, 23, 9, 5, 7)},
        {"2026/01/05 10:00:00", DateTime::FromParts(2026, 1, 5, 10, 0, 0)},
        {"2024/02/29 23:59:59", DateTime::FromParts(2024, 2, 29, 23, 59, 59)},
        {"9999/12/31 23:59:59", DateTime::MaxValue()},
        // Whole seconds only: the fraction is cut, never rounded up into the next second.
        {"2026/12/23 9:05:07", DateTime::FromParts(2026, 12, 23, 9, 5, 7, 999)},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.time.ToString(), c.text);
}

TEST(DateTimeText, ReadsWrittenFormAndAuthoredVariants) {
    const DateTime t = DateTime::FromParts(2026, 1, 5, 9, 5, 7);
    // Reading is looser than writing: month, day and hour may have one or two digits, the time may
    // be absent, and up to seven fraction digits are allowed. A fraction counts by position, so .5
    // is 5,000,000 ticks and .0000001 is a single tick.
    const std::vector<TextCase> cases = {
        {"2026/01/05 9:05:07", t},
        {"2026/1/5 9:05:07", t},
        {"2026/01/5 09:05:07", t},
        {"2026/1/05", DateTime::FromParts(2026, 1, 5)},
        {"0001/01/01 0:00:00", DateTime::MinValue()},
        {"0001/1/1", DateTime::MinValue()},
        {"2026/01/05 9:05:07.5", t + TimeSpan(5'000'000)},
        {"2026/01/05 9:05:07.1234567", t + TimeSpan(1'234'567)},
        {"2026/01/05 9:05:07.0000001", t + TimeSpan(1)},
        {"2000/02/29 23:59:59", DateTime::FromParts(2000, 2, 29, 23, 59, 59)},
        {"9999/12/31 23:59:59.9999999", DateTime::MaxValue()},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty optional never equals a DateTime, so a refused text fails here as well.
        EXPECT_EQ(DateTime::TryParse(c.text), c.time);
    }
}

TEST(DateTimeText, RefusesEverythingElse) {
    // The whole text must match, so stray spaces, signs and trailing characters are refused. The
    // explicit length 11 keeps the zero byte in the string; without it the text would end there
    // and be a valid date. The last row uses full-width digits, which do not count as digits.
    const std::vector<std::string> cases = {
        "",
        " ",
        "2026/12/23 9:05:07x",
        "2026/12/23 9:05:07 ",
        " 2026/12/23 9:05:07",
        "2026/12/23  9:05:07",
        "2026/12/23 ",
        "2026/13/01 0:00:00",
        "2026/00/01",
        "2026/02/30",
        "2025/02/29",
        "1900/02/29",
        "2026/12/32",
        "0000/12/31",
        "2026/12/23 24:00:00",
        "2026/12/23 9:60:00",
        "2026/12/23 9:05:60",
        "2026/12/23 9:5:07",
        "2026/12/23 9:05:7",
        "2026/12/23 9:05",
        "2026/12/23 123:05:07",
        "2026/12/23 9:05:07.",
        "2026/12/23 9:05:07.12345678",
        "2026/012/23",
        "20266/12/23",
        "26/12/23",
        "2026-12-23 9:05:07",
        "2026/12/23T9:05:07",
        "2026/12",
        "2026/12/",
        "-2026/12/23",
        "+2026/12/23",
        std::string("2026/12/23\0", 11),
        "２０２６/12/23",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        EXPECT_EQ(DateTime::TryParse(text), std::nullopt);
    }
}

TEST(DateTimeText, EveryWrittenTextReadsBack) {
    // An odd step of about 53 days through the whole range: every time of day position and
    // sub-second remainders that must be cut, not rounded.
    const int64_t step = 45'678'901'234'567;
    for (int64_t ticks = 0; ticks <= DateTime::MaxValue().Ticks(); ticks += step) {
        const DateTime t(ticks);
        // Drops the part of a second that the text cannot hold. On the second pass ticks ends in
        // 1,234,567, and exactly that much is removed.
        const DateTime whole(ticks - ticks % TicksPerSecond);
        const std::string text = t.ToString();
        const std::optional<DateTime> back = DateTime::TryParse(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(*back, whole) << text;
    }
}

TEST(DateTimeText, ValuesPastTheEndsStillPrint) {
    const DateTime before = DateTime::MinValue().AddHours(-4);
    EXPECT_EQ(before.ToString(), "0000/12/31 20:00:00");
    // Four hours before the start belongs to the previous day, so Date must round down; cutting
    // toward zero would give MinValue itself.
    EXPECT_EQ(before.Date(), DateTime::MinValue() - TimeSpan::FromDays(1));
    // Printing covers more than reading: year 0000 can be written but is not accepted back.
    EXPECT_EQ(DateTime::TryParse(before.ToString()), std::nullopt);
    EXPECT_EQ((DateTime::MaxValue() + TimeSpan(1)).ToString(), "10000/01/01 0:00:00");
}

TEST(DateTimeText, ParseNamesTheTextItRefuses) {
    EXPECT_EQ(DateTime::Parse("2026/12/23 9:05:07"), DateTime::FromParts(2026, 12, 23, 9, 5, 7));
    // Written as try and catch because EXPECT_THROW checks only the type, and here the message
    // must quote the refused text.
    try {
        DateTime::Parse("2026/02/30 9:05:07");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("2026/02/30 9:05:07"), std::string::npos) << e.what();
    }
    EXPECT_THROW(DateTime::Parse(""), std::invalid_argument);
}

}  // namespace
