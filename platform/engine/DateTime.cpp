/*
 * Turns tick counts into calendar fields and text, and back. Reading a value goes through Split,
 * which floors the ticks to a day number and hands it to CivilFromDayNumber; building one goes
 * through TryFromParts, which checks the ranges before DayNumber does the arithmetic. TryParse
 * ends in TryFromParts too, so typed text and numeric parts obey the same limits. FromParts and
 * Parse wrap the optional-returning forms and throw instead. No state is shared: everything is
 * computed afresh from the ticks.
 */
#include "platform/engine/DateTime.h"

#include <stdexcept>

namespace engine {
namespace {

constexpr int64_t TicksPerMillisecond = 10'000;
constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
constexpr int64_t TicksPerDay = 24 * TicksPerHour;

// Day 0 is 0001-01-01; 1970-01-01 is day 719162.
constexpr int64_t DaysTo1970 = 719'162;

// Rounds toward negative infinity, where C++ division truncates toward zero. Tick -1 must belong
// to day -1; plain division would put it in day 0 with a negative time of day.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr bool IsLeapYear(int64_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// `m` must be 1 to 12, since it indexes the table unchecked; TryFromParts tests the month first.
constexpr int DaysInMonth(int64_t y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Days from 0001-01-01 in the proleptic Gregorian calendar, for any year (eras of 400
// years, March-based so the leap day falls at the end of the year).
constexpr int64_t DayNumber(int64_t y, int m, int d) {
    // January and February count as the last months of the previous March-based year.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // The 153/5 term yields the days before a month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Day 0 of the eras is 0000-03-01, 306 days before 0001-01-01. For 0001-01-01 the year becomes
    // 0 and doy 306, so the result is 306 - 719468 + 719162 = 0.
    return era * 146'097 + doe - 719'468 + DaysTo1970;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Inverse of DayNumber; the two must keep the same offsets.
constexpr Civil CivilFromDayNumber(int64_t dayNumber) {
    const int64_t z = dayNumber - DaysTo1970 + 719'468;
    const int64_t era = FloorDiv(z, 146'097);
    const int64_t doe = z - era * 146'097;
    // The corrections take out leap days before dividing by 365. Day 1460, the leap day closing
    // the first four years, gives 1459 / 365 = 3; uncorrected it would give year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the 153/5 month formula: doy 306 gives 1532 / 153 = 10, which is January, and the
    // year below then moves up by one.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Civil{yoe + era * 400 + (month <= 2), month, day};
}

static_assert(DayNumber(1, 1, 1) == 0);
static_assert(DayNumber(1970, 1, 1) == DaysTo1970);
static_assert(CivilFromDayNumber(0).year == 1 && CivilFromDayNumber(0).month == 1);

struct Fields {
    Civil date;
    int64_t timeOfDay;  // ticks since midnight
};

// The floored day keeps timeOfDay within 0 to TicksPerDay - 1, even for negative ticks.
Fields Split(int64_t ticks) {
    const int64_t dayNumber = FloorDiv(ticks, TicksPerDay);
    return Fields{CivilFromDayNumber(dayNumber), ticks - dayNumber * TicksPerDay};
}

char* WriteTwo(char* out, int v) {
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
}

// Reads minLen..maxLen ASCII digits; the caller's next check rejects a longer run.
bool ReadNumber(const char*& p, const char* end, int minLen, int maxLen, int& out) {
    int value = 0;
    int len = 0;
    while (p != end && len < maxLen && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++len;
    }
    out = value;
    // On failure `p` has already moved past the digits read, so a caller cannot retry from the
    // same place.
    return len >= minLen;
}

// Leaves `p` in place when the character differs, which lets TryParse probe for an optional '.'.
bool ReadChar(const char*& p, const char* end, char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
}

}  // namespace

// Days is the whole total, while the smaller parts wrap: 26 hours give Days 1 and Hours 2.
int TimeSpan::Days() const {
    return static_cast<int>(ticks_ / TicksPerDay);
}
int TimeSpan::Hours() const {
    return static_cast<int>(ticks_ / TicksPerHour % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(ticks_ / TicksPerMinute % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(ticks_ / TicksPerSecond % 60);
}
int TimeSpan::Milliseconds() const {
    return static_cast<int>(ticks_ / TicksPerMillisecond % 1000);
}

DateTime DateTime::MaxValue() {
    // The last tick of 9999-12-31, matching the year limit in TryFromParts.
    return DateTime(DayNumber(10000, 1, 1) * TicksPerDay - 1);
}

std::optional<DateTime> DateTime::TryFromParts(int year, int month, int day, int hour, int minute,
                                               int second, int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    return DateTime(DayNumber(year, month, day) * TicksPerDay + hour * TicksPerHour +
                    minute * TicksPerMinute + second * TicksPerSecond +
                    millisecond * TicksPerMillisecond);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    if (auto t = TryFromParts(year, month, day, hour, minute, second, millisecond)) return *t;
    throw std::out_of_range("DateTime::FromParts: no such date-time " + std::to_string(year) + "/" +
                            std::to_string(month) + "/" + std::to_string(day) + " " +
                            std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                            std::to_string(second) + "." + std::to_string(millisecond));
}

int DateTime::Year() const {
    return static_cast<int>(Split(ticks_).date.year);
}
int DateTime::Month() const {
    return Split(ticks_).date.month;
}
int DateTime::Day() const {
    return Split(ticks_).date.day;
}
int DateTime::Hour() const {
    return static_cast<int>(Split(ticks_).timeOfDay / TicksPerHour);
}
int DateTime::Minute() const {
    return static_cast<int>(Split(ticks_).timeOfDay / TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(Split(ticks_).timeOfDay / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(Split(ticks_).timeOfDay / TicksPerMillisecond % 1000);
}

DayOfWeek DateTime::WeekDay() const {
    // 0001-01-01 was a Monday.
    const int64_t dayNumber = FloorDiv(ticks_, TicksPerDay);
    // Adding 7 lifts a negative remainder, and the 1 makes day 0 a Monday in an enum starting at
    // Sunday. Day 719162 leaves remainder 3, so (3 + 7 + 1) % 7 = 4, Thursday.
    return static_cast<DayOfWeek>((dayNumber % 7 + 7 + 1) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(FloorDiv(ticks_, TicksPerDay) * TicksPerDay);
}

std::string DateTime::ToString() const {
    const Fields f = Split(ticks_);
    char buf[48];
    char* out = buf;
    int64_t year = f.date.year;
    if (year < 0) {
        *out++ = '-';
        year = -year;
    }
    // Four digits for every stamp year; wider only for values past MaxValue.
    char digits[24];
    // Digits come out lowest first, are padded with zeros to four, then copied in reverse.
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + year % 10);
        year /= 10;
    } while (year != 0);
    while (n < 4) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    *out++ = '/';
    out = WriteTwo(out, f.date.month);
    *out++ = '/';
    out = WriteTwo(out, f.date.day);
    *out++ = ' ';
    const int hour = static_cast<int>(f.timeOfDay / TicksPerHour);
    const int minute = static_cast<int>(f.timeOfDay / TicksPerMinute % 60);
    const int second = static_cast<int>(f.timeOfDay / TicksPerSecond % 60);
    // The hour has no leading zero, unlike minutes and seconds. Fractions of a second are dropped,
    // so such a value reads back as its whole second.
    if (hour >= 10) *out++ = static_cast<char>('0' + hour / 10);
    *out++ = static_cast<char>('0' + hour % 10);
    *out++ = ':';
    out = WriteTwo(out, minute);
    *out++ = ':';
    out = WriteTwo(out, second);
    return std::string(buf, out);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    if (!ReadNumber(p, end, 4, 4, year) || !ReadChar(p, end, '/') ||
        !ReadNumber(p, end, 1, 2, month) || !ReadChar(p, end, '/') ||
        !ReadNumber(p, end, 1, 2, day))
        return std::nullopt;
    if (p != end) {
        if (!ReadChar(p, end, ' ') || !ReadNumber(p, end, 1, 2, hour) || !ReadChar(p, end, ':') ||
            !ReadNumber(p, end, 2, 2, minute) || !ReadChar(p, end, ':') ||
            !ReadNumber(p, end, 2, 2, second))
            return std::nullopt;
        if (ReadChar(p, end, '.')) {
            int digits = 0;
            while (p != end && digits < 7 && *p >= '0' && *p <= '9') {
                fraction = fraction * 10 + (*p++ - '0');
                ++digits;
            }
            if (digits == 0) return std::nullopt;
            // Scales the fraction to seven digits, which are ticks: ".5" becomes 5,000,000.
            for (; digits < 7; ++digits) fraction *= 10;
        }
    }
    // Rejects leftovers such as a third hour digit's tail, trailing spaces or an eighth fraction
    // digit.
    if (p != end) return std::nullopt;
    auto t = TryFromParts(year, month, day, hour, minute, second);
    if (!t) return std::nullopt;
    // TryFromParts takes nothing finer than milliseconds, so the fraction is added afterwards;
    // being under one second, it cannot change the other fields.
    return DateTime(t->Ticks() + fraction);
}

DateTime DateTime::Parse(std::string_view text) {
    if (auto t = TryParse(text)) return *t;
    throw std::invalid_argument("not a date-time: \"" + std::string(text) + "\"");
}

}  // namespace engine
