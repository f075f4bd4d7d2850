#pragma once
// A local wall-clock moment: 100-nanosecond ticks counted from 0001-01-01 00:00:00, no time
// zone. The minimum value (tick 0) means "never" wherever the game stores a stamp.
//
//   DateTime t = DateTime::FromParts(2026, 12, 23, 9, 5, 7);
//   t.ToString();                    // "2026/12/23 9:05:07"
//   DateTime::Parse("2026/12/23 9:05:07") == t;
//
// Text form: the Japanese locale's general date-time (short date, long time), whole
// seconds. Parse reads back every text ToString writes.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // Rounded to the nearest tick: 0.043 s is 430,000 ticks, not 429,999.
    static constexpr TimeSpan FromSeconds(double s) {
        double t = s * TicksPerSecond;
        return TimeSpan(static_cast<int64_t>(t < 0 ? t - 0.5 : t + 0.5));
    }
    static constexpr TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
    static constexpr TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }
    static constexpr TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return TotalSeconds() / 60.0; }
    constexpr double TotalHours() const { return TotalSeconds() / 3600.0; }
    // Truncated components, as a clock face shows them (negative spans give negative parts).
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
    static constexpr DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue();
    // Out-of-range parts give std::nullopt from TryFromParts; FromParts throws std::out_of_range.
    static std::optional<DateTime> TryFromParts(int year, int month, int day, int hour = 0,
                                                int minute = 0, int second = 0,
                                                int millisecond = 0);
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr bool IsMin() const { return ticks_ == 0; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DayOfWeek WeekDay() const;
    DateTime Date() const;  // the same day at 00:00:00

    DateTime operator+(TimeSpan s) const { return DateTime(ticks_ + s.Ticks()); }
    DateTime operator-(TimeSpan s) const { return DateTime(ticks_ - s.Ticks()); }
    TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return *this + TimeSpan::FromMinutes(m); }
    DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
    DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }
    constexpr auto operator<=>(const DateTime&) const = default;

    // The stamp text, e.g. "2026/12/23 9:05:07"; the minimum is "0001/01/01 0:00:00". A value
    // pushed past MinValue or MaxValue by arithmetic prints its proleptic year ("0000/12/31
    // 20:00:00") and does not read back.
    std::string ToString() const;
    // Reads the stamp text; std::nullopt for text that is not a date-time. Also reads what a
    // sheet author may type: "2026/1/5 9:05:07", "09:05:07", a date alone (00:00:00) and a
    // ".fffffff" fraction. Nothing else: no surrounding spaces, no other separators.
    static std::optional<DateTime> TryParse(std::string_view text);
    // As TryParse, but throws std::invalid_argument naming the text.
    static DateTime Parse(std::string_view text);

private:
    int64_t ticks_ = 0;
};

}  // namespace engine
