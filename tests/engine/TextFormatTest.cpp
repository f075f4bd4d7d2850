/*
 * Pins down TextFormat::Format, which replaces indexed placeholders such as {0} or {0:00} in a
 * pattern with the listed arguments. Tables of pattern, value and expected text drive the number
 * tests, one table for integers and one for doubles, while plain values, escapes and argument
 * order are checked call by call. The failure tests add a LogCapture around the call, because a
 * bad pattern shows itself in two ways: the pattern is returned as it was, and one error is
 * logged.
 */
#include "platform/engine/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"

using namespace engine;

namespace {

struct IntCase {
    const char* pattern;
    int64_t value;
    const char* expected;
};

// A # writes nothing where the number has no digit, so 0 under #,### gives an empty text, while a
// 0 placeholder pads, as in 5 under 00 giving 05. Digits fill the placeholders from the right and
// any surplus goes in front of the first one: 12345 under 00-00 puts 45 after the hyphen and 123
// before it.
TEST(TextFormatNumbers, IntegersWithCustomFormats) {
    const std::vector<IntCase> cases = {
        {"{0:#,###}", 0, ""},
        {"{0:#,###}", 7, "7"},
        {"{0:#,###}", 999, "999"},
        {"{0:#,###}", 1000, "1,000"},
        {"{0:#,###}", 1234567, "1,234,567"},
        {"{0:#,###}", -1234, "-1,234"},
        {"{0:#,0}", 0, "0"},
        {"{0:#,0}", 12345, "12,345"},
        {"{0:#,##0}", 100000, "100,000"},
        {"+{0:#,###}", 2500, "+2,500"},
        {"{0:0}", 7, "7"},
        {"{0:0}", 0, "0"},
        {"{0:0}", 123, "123"},
        {"{0:00}", 5, "05"},
        {"{0:00}", 59, "59"},
        {"{0:00}", 123, "123"},
        {"{0:000}", 7, "007"},
        {"{0:000}", -1, "-001"},
        {"{0:#}", 0, ""},
        {"{0:#0}", 0, "0"},
        {"{0:0#}", 5, "05"},
        {"{0:0.00}", 5, "5.00"},
        {"{0:0.##}", 5, "5"},
        {"{0:00円}", 5, "05円"},
        {"{0:残り0回}", 3, "残り3回"},
        {"{0:00-00}", 12345, "123-45"},
        {"{0:0,}", 5, "5,"},  // not between digit placeholders: written as is
        {"{0:#,0}", std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const IntCase& c : cases) {
        // Names the row in a failure, since all the rows share one EXPECT line.
        SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.value));
        EXPECT_EQ(TextFormat::Format(c.pattern, {c.value}), c.expected);
    }
}

// The static_asserts fail the build, not the run, if FormatArg starts to accept a bool, a char or
// a pointer to int. The largest uint64_t does not fit in int64_t, so it would come out wrong if
// unsigned values went through a signed one.
TEST(TextFormatNumbers, EveryIntegerTypeFormats) {
    static_assert(!std::is_constructible_v<FormatArg, bool>);
    static_assert(!std::is_constructible_v<FormatArg, char>);
    static_assert(!std::is_constructible_v<FormatArg, const int*>);
    EXPECT_EQ(TextFormat::Format("{0:#,0}", {std::numeric_limits<uint64_t>::max()}),
              "18,446,744,073,709,551,615");
    EXPECT_EQ(TextFormat::Format("{0}", {std::numeric_limits<int32_t>::min()}), "-2147483648");
    // Three integer types in one list: -3, 4 and 5 written side by side give -345.
    EXPECT_EQ(TextFormat::Format("{0}{1}{2}", {short{-3}, 4u, size_t{5}}), "-345");
}

struct DoubleCase {
    const char* pattern;
    double value;
    const char* expected;
};

// Rounding works on the decimal digits a double is written with, not on its binary value. 1.005 is
// stored slightly below 1.005, so rounding the stored value would give 1.00, yet 1.01 is expected.
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, and a carry may add a digit, as
// 9.999 does in becoming 10.00.
TEST(TextFormatNumbers, DoublesRoundHalfAwayFromZeroOnTheirWrittenDigits) {
    const std::vector<DoubleCase> cases = {
        {"{0:0}", 2.5, "3"},
        {"{0:0}", -2.5, "-3"},
        {"{0:0}", 2.4999, "2"},
        {"{0:0}", 0.5, "1"},
        {"{0:0.00}", 1.005, "1.01"},
        {"{0:0.0}", 0.15, "0.2"},
        {"{0:0.00}", 0.125, "0.13"},
        {"{0:0.00}", 9.999, "10.00"},
        {"{0:#,##0.00}", 1234567.891, "1,234,567.89"},
        {"{0:#,###}", 999999.5, "1,000,000"},
        {"{0:0.##}", 3.14159, "3.14"},
        {"{0:0.##}", 2.0, "2"},
        {"{0:0.##}", 2.1, "2.1"},
        {"{0:#.##}", 0.5, ".5"},
        {"{0:.00}", 12.5, "12.50"},
        {"{0:0.00}", -0.001, "0.00"},  // rounds to zero: no sign
        {"{0:#}", 0.4, ""},
        {"{0:0.0}", -0.25, "-0.3"},
        {"{0:0.0000000}", 1e-7, "0.0000001"},
        {"{0:#,0}", 1e20, "100,000,000,000,000,000,000"},
        {"{0:0.0}", 1e-300, "0.0"},
        {"{0:00}", 7.0, "07"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.value));
        EXPECT_EQ(TextFormat::Format(c.pattern, {c.value}), c.expected);
    }
}

TEST(TextFormatPlain, ValuesWithoutAFormat) {
    const DateTime stamp = DateTime::FromParts(2026, 12, 23, 9, 5, 7);
    const std::string owned = "所持金";
    EXPECT_EQ(TextFormat::Format("{0}", {0}), "0");
    EXPECT_EQ(TextFormat::Format("{0}", {-42}), "-42");
    EXPECT_EQ(TextFormat::Format("{0}", {1234567}), "1234567");  // no grouping
    EXPECT_EQ(TextFormat::Format("{0}", {0.1}), "0.1");
    // Sixteen digits are enough to read the same double back; 0.1 above needs only one.
    EXPECT_EQ(TextFormat::Format("{0}", {1.0 / 3.0}), "0.3333333333333333");
    EXPECT_EQ(TextFormat::Format("{0}", {2.0}), "2");
    EXPECT_EQ(TextFormat::Format("{0}", {-0.0}), "0");
    EXPECT_EQ(TextFormat::Format("{0}", {2.5f}), "2.5");
    EXPECT_EQ(TextFormat::Format("{0}", {std::numeric_limits<double>::quiet_NaN()}), "NaN");
    // An infinity is written as a word even when the placeholder has a number format.
    EXPECT_EQ(TextFormat::Format("{0:0}", {-std::numeric_limits<double>::infinity()}), "-Infinity");
    // The hour has no leading zero, while minutes and seconds have two digits.
    EXPECT_EQ(TextFormat::Format("{0}", {stamp}), "2026/12/23 9:05:07");
    EXPECT_EQ(TextFormat::Format("{0}", {DateTime::MinValue()}), "0001/01/01 0:00:00");
    EXPECT_EQ(TextFormat::Format("{0}:{1}", {owned, "コイン"}), "所持金:コイン");
    EXPECT_EQ(TextFormat::Format("[{0}]", {std::string_view()}), "[]");
    const char* none = nullptr;
    // A null C string counts as empty text, just like the empty view above.
    EXPECT_EQ(TextFormat::Format("[{0}]", {none}), "[]");
    // A temporary string lives to the end of the call.
    EXPECT_EQ(TextFormat::Format("{0}!", {std::to_string(99)}), "99!");
}

TEST(TextFormatPattern, PlaceholdersBracesAndText) {
    EXPECT_EQ(TextFormat::Format("あと{0:00}:{1:00}", {5, 9}), "あと05:09");
    EXPECT_EQ(TextFormat::Format("{1}と{0}", {"A", "B"}), "BとA");
    // One argument may be used twice with different formats: 7, then 007.
    EXPECT_EQ(TextFormat::Format("{0}{0:000}", {7}), "7007");
    // Read from the left: {{ is a literal brace, {0} is the placeholder, and }} is the closing
    // literal.
    EXPECT_EQ(TextFormat::Format("{{{0}}}", {5}), "{5}");
    EXPECT_EQ(TextFormat::Format("{{}}", {}), "{}");
    // Both pairs are escapes here, so the 0 between them is plain text and the argument goes
    // unused.
    EXPECT_EQ(TextFormat::Format("{{0}}", {5}), "{0}");
    EXPECT_EQ(TextFormat::Format("ログインボーナス！", {}), "ログインボーナス！");
    EXPECT_EQ(TextFormat::Format("{0}", {1, 2, 3}), "1");  // unused arguments are fine
    EXPECT_EQ(TextFormat::Format("", {}), "");

    const std::vector<FormatArg> args = {10, "件"};
    EXPECT_EQ(TextFormat::Format("{0}{1}", args), "10件");
}

TEST(TextFormatPattern, CorrectPatternsLogNothing) {
    // Has to exist before the call, so that a line logged at any level is counted.
    LogCapture log;
    TextFormat::Format("{0:#,###} {1} {{x}}", {1, "a"});
    EXPECT_EQ(log.Lines().size(), 0u);
}

struct BadCase {
    const char* pattern;
    const char* why;
};

// The fallback is all or nothing: {0}{5} has a good first placeholder, yet the whole pattern comes
// back with nothing replaced. The arguments are an integer, a text, a double and a date-time, so
// {4} is the first index past the end, and {1:00} and {3:yyyy} put a format on kinds that take
// none.
TEST(TextFormatPattern, BadPatternComesBackUnchangedWithOneError) {
    const std::vector<BadCase> cases = {
        {"{0", "unclosed"},
        {"あと{0:00", "unclosed with a format"},
        {"{", "lone open brace"},
        {"}", "lone close brace"},
        {"a}b{0}", "close brace in text"},
        {"{4}", "index past the arguments"},
        {"{0}{5}", "second index past the arguments"},
        {"{}", "no index"},
        {"{x}", "not an index"},
        {"{-1}", "negative index"},
        {"{ 0}", "space before the index"},
        {"{0,5}", "alignment"},
        {"{0:}", "empty format"},
        {"{0:N0}", "standard format"},
        {"{0:D2}", "standard format"},
        {"{0:0;-0}", "sections"},
        {"{0:0%}", "percent"},
        {"{0:abc}", "no digit placeholder"},
        {"{0:0{}", "brace inside a format"},
        {"{7:0}", "index past the arguments with a format"},
        {"{1:00}", "format on a text"},
        {"{3:yyyy}", "format on a date-time"},
        {"{9999999}", "index too long"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " (" + c.why + ")");
        // A new capture for each row keeps the count of one error tied to that pattern.
        LogCapture log;
        EXPECT_EQ(TextFormat::Format(c.pattern, {1, "text", 2.5, DateTime::MinValue()}), c.pattern);
        // ASSERT, because the next line reads Errors()[0].
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find(std::string("\"") + c.pattern + "\""), std::string::npos)
            << log.Errors()[0];
    }
}

}  // namespace
