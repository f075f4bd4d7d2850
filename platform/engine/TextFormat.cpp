/*
 * Turns a pattern with numbered placeholders and its arguments into one string. Format walks the
 * pattern left to right, copying literal runs and resolving placeholders as it meets them. Numbers
 * with a format become a Decimal, so integers and doubles share one path for rounding and layout,
 * while unformatted values skip it. ParseNumericFormat must fill the NumericFormat before
 * AppendNumber runs, because its placeholder counts decide rounding, padding and grouping. Output
 * collects in a local string, so a fault found late still returns the whole pattern untouched.
 */
#include "platform/engine/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// A finite value as significant decimal digits and the count of them before the point:
// digits "125", point 1 is 1.25; point -1 is 0.0125. Zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Trailing zeros stay in the digits here (2500 is "2500", point 4), whereas FromDouble strips
// them; AppendNumber copes with both. Zero returns early, with no digits and no sign.
Decimal FromInteger(bool negative, uint64_t magnitude) {
    Decimal d;
    if (magnitude == 0) return d;
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
    d.negative = negative;
    d.digits.assign(buf, end);
    d.point = static_cast<int>(d.digits.size());
    return d;
}

// The shortest round-trip digits, so 1.005 rounds as the 1.005 the author wrote.
Decimal FromDouble(double value) {
    Decimal d;
    if (value == 0.0) return d;
    char buf[40];
    // The value must be finite: the parsing below relies on the "d.ddde±xx" shape, which infinity
    // and NaN do not have.
    auto end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    int exponent = 0;
    // from_chars rejects a leading '+', so it is stepped over; a '-' is left for it to read.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.negative = value < 0;
    // Scientific form has one digit before the point, hence the one: 0.0125 prints as 1.25e-02,
    // giving digits "125" and point -1.
    d.point = exponent + 1;
    return d;
}

// Half away from zero, on the decimal digits.
void RoundToFraction(Decimal& d, int fractionDigits) {
    // The number of leading digits that survive. For 1.005 with two fraction digits it is 1 + 2 =
    // 3, so the fourth digit, '5', decides and the result is 1.01.
    const long keep = static_cast<long>(d.point) + fractionDigits;
    if (keep >= static_cast<long>(d.digits.size())) return;
    // The first significant digit lies beyond the deciding place, so the value rounds to zero:
    // 0.0125 to no fraction digits has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        // The carry ran through every kept digit, or none were kept. 9.99 to one fraction digit
        // goes "99", "00", "100" with point 2, which is 10.0; 0.5 to none becomes "1" with point
        // 1.
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

bool IsDigitPlaceholder(char c) {
    return c == '0' || c == '#';
}
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// "N0", "D2", "F": the letter-and-precision form that must not pass as literal text.
bool LooksLikeStandardFormat(std::string_view format) {
    // Only a letter followed by at most two digits counts, so a literal prefix such as "x#" is
    // still accepted while "x0" is refused.
    if (format.empty() || format.size() > 3 || !IsAsciiLetter(format[0])) return false;
    for (char c : format.substr(1))
        if (!IsAsciiDigit(c)) return false;
    return true;
}

// What one pass over a custom format learns about it. The text is a view into the caller's
// pattern, so this must not outlive it. Without a '.', point stays npos and every index counts as
// the integer part.
struct NumericFormat {
    std::string_view text;
    size_t point = std::string_view::npos;  // index of the first '.'
    int integerPlaceholders = 0;
    int minIntegerDigits = 0;
    int fractionPlaceholders = 0;
    int minFractionDigits = 0;
    size_t firstIntegerPlaceholder = std::string_view::npos;
    size_t lastIntegerPlaceholder = 0;
    bool grouping = false;

    // Tells a grouping comma, which AppendNumber leaves out, from one before the first or after
    // the last integer placeholder, which it prints as a literal.
    bool IsGroupComma(size_t i) const {
        return grouping && text[i] == ',' && i < point && i > firstIntegerPlaceholder &&
               i < lastIntegerPlaceholder;
    }
};

// Returns an error text, or nothing when `format` is usable.
std::optional<std::string> ParseNumericFormat(std::string_view format, NumericFormat& f) {
    if (LooksLikeStandardFormat(format))
        return "standard format \"" + std::string(format) + "\" is not supported";
    f.text = format;
    f.point = format.find('.');
    // Counts the integer placeholders to the left of the first '0'; -1 means there is no '0' among
    // them.
    int firstZero = -1;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{') return std::string("'{' inside a format");
        if (c == ';') return "sections (';') are not supported";
        if (c == '%') return "percent ('%') is not supported";
        if (!IsDigitPlaceholder(c)) continue;
        if (i < f.point) {
            if (c == '0' && firstZero < 0) firstZero = f.integerPlaceholders;
            if (f.firstIntegerPlaceholder == std::string_view::npos) f.firstIntegerPlaceholder = i;
            f.lastIntegerPlaceholder = i;
            ++f.integerPlaceholders;
        } else {
            ++f.fractionPlaceholders;
            // The last '0' sets the minimum, so any '#' before it pads as well: "0.0#0#" always
            // shows at least three fraction digits.
            if (c == '0') f.minFractionDigits = f.fractionPlaceholders;
        }
    }
    if (f.integerPlaceholders + f.fractionPlaceholders == 0)
        return "format \"" + std::string(format) + "\" has no digit placeholder";
    // Every place from the leftmost '0' to the point is padded: "#,##0" gives 4 - 3 = 1, and "0##"
    // gives 3 - 0 = 3.
    if (firstZero >= 0) f.minIntegerDigits = f.integerPlaceholders - firstZero;
    // A second pass, because whether a comma groups depends on a digit placeholder following it,
    // and the last one is only known now.
    for (size_t i = 0; i < format.size() && i < f.point; ++i) {
        if (format[i] == ',' && f.firstIntegerPlaceholder != std::string_view::npos &&
            i > f.firstIntegerPlaceholder && i < f.lastIntegerPlaceholder)
            f.grouping = true;
    }
    return std::nullopt;
}

// Lays the rounded digits into the format's placeholders. Rounding comes first because a carry can
// lengthen the integer part and a value that becomes zero must lose its sign.
void AppendNumber(std::string& out, Decimal value, const NumericFormat& f) {
    RoundToFraction(value, f.fractionPlaceholders);
    const std::string& d = value.digits;
    const int len = static_cast<int>(d.size());

    std::string integer;
    // A point past the last digit stands for stripped zeros: 1200.0 arrives as "12" with point 4
    // and becomes "1200". A value below one leaves the integer empty, so "#.##" prints 0.5 as
    // ".5".
    if (value.point > 0) {
        integer.assign(d, 0, static_cast<size_t>(std::min(value.point, len)));
        if (value.point > len) integer.append(static_cast<size_t>(value.point - len), '0');
    }
    // Zero has no digits either, so it prints "0" only through this padding; with "#" alone it
    // prints nothing.
    if (static_cast<int>(integer.size()) < f.minIntegerDigits)
        integer.insert(0, static_cast<size_t>(f.minIntegerDigits) - integer.size(), '0');

    std::string fraction;
    for (int j = 0; j < f.fractionPlaceholders; ++j) {
        // Positions before the first digit or after the last read as '0': 0.0125 (point -1) over
        // four places gives "0125".
        const int pos = value.point + j;
        fraction.push_back(pos >= 0 && pos < len ? d[static_cast<size_t>(pos)] : '0');
    }
    while (static_cast<int>(fraction.size()) > f.minFractionDigits && fraction.back() == '0')
        fraction.pop_back();

    // Tested after rounding, so -0.004 in "0.00" has no digits left and prints "0.00" without a
    // sign.
    bool signPending = value.negative && !d.empty();
    auto emitSign = [&] {
        if (signPending) out.push_back('-');
        signPending = false;
    };
    const int intLen = static_cast<int>(integer.size());
    // Counts places from the units digit, 0. The comma follows a digit with a multiple of three
    // digits after it, so 2500 prints '2', ',' and then "500", wherever the format put its own
    // comma.
    auto emitDigit = [&](int fromRight) {
        emitSign();
        out.push_back(integer[static_cast<size_t>(intLen - 1 - fromRight)]);
        if (f.grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    };

    int placeholder = 0;  // integer placeholders seen so far
    int fractionIndex = 0;
    for (size_t i = 0; i < f.text.size(); ++i) {
        const char c = f.text[i];
        if (i < f.point) {
            if (IsDigitPlaceholder(c)) {
                // The place this placeholder stands for. With "00-00" and 12345 the first one
                // stands for place 3 and also takes place 4, giving "123-45".
                const int fromRight = f.integerPlaceholders - 1 - placeholder;
                if (placeholder == 0) {
                    // The leftmost placeholder takes every digit the format has no room for.
                    for (int q = intLen - 1; q >= fromRight; --q) emitDigit(q);
                } else if (fromRight < intLen) {
                    // A '#' beyond the integer's length prints nothing; the '0' places are already
                    // covered by the padding.
                    emitDigit(fromRight);
                }
                ++placeholder;
            } else if (!f.IsGroupComma(i)) {
                out.push_back(c);
            }
        } else if (i == f.point) {
            // A format such as ".00" has no placeholder to carry the integer digits, so they go
            // out just before the point: 12.5 prints "12.50".
            if (f.integerPlaceholders == 0)
                for (int q = intLen - 1; q >= 0; --q) emitDigit(q);
            // With every fraction digit trimmed the point goes too, so "0.##" prints 3 as "3". The
            // sign is still pending here if no integer digit was printed, as in "-.5".
            if (!fraction.empty()) {
                emitSign();
                out.push_back('.');
            }
        } else if (IsDigitPlaceholder(c)) {
            if (fractionIndex < static_cast<int>(fraction.size()))
                out.push_back(fraction[static_cast<size_t>(fractionIndex)]);
            ++fractionIndex;
        } else {
            out.push_back(c);
        }
    }
}

void AppendDoublePlain(std::string& out, double value) {
    if (value == 0.0) value = 0.0;  // no "-0"
    char buf[40];
    // Without a requested notation to_chars picks the shorter one, so very large or small values
    // come out with an exponent, such as "1e+30".
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// Only for values that are not finite. NaN is tested first because it compares false with zero and
// would otherwise read as "Infinity".
std::string_view NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string TextFormat::Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    return Format(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string TextFormat::Format(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    // Every fault ends the call through this, dropping what was already formatted.
    auto fail = [&](std::string_view reason) {
        Log::Error("TextFormat: " + std::string(reason) + " in pattern \"" + std::string(pattern) +
                   "\"");
        return std::string(pattern);
    };

    size_t i = 0;
    const size_t n = pattern.size();
    while (i < n) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < n && pattern[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return fail("unmatched '}'");
        }
        if (c != '{') {
            // The current character is no brace, so the run holds at least one character and the
            // loop always advances.
            const size_t next = pattern.find_first_of("{}", i);
            const size_t stop = next == std::string_view::npos ? n : next;
            out.append(pattern, i, stop - i);
            i = stop;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }

        size_t j = i + 1;
        size_t index = 0;
        int indexDigits = 0;
        // Six digits at most keep the index from overflowing; a seventh is left over and fails as
        // unexpected text.
        while (j < n && IsAsciiDigit(pattern[j]) && indexDigits < 6) {
            index = index * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
            ++indexDigits;
        }
        if (indexDigits == 0) return fail("placeholder without an index");
        // The first '}' closes the placeholder, so a format cannot contain one. Finding it also
        // proves that pattern[j] below is in range.
        const size_t close = pattern.find('}', j);
        if (close == std::string_view::npos) return fail("unclosed '{'");
        std::string_view format;
        if (pattern[j] == ':') {
            format = pattern.substr(j + 1, close - j - 1);
            // An empty format means "none given" from here on, so "{0:}" has to be refused.
            if (format.empty()) return fail("empty format");
        } else if (j != close) {
            return fail("unexpected text after the index");
        }
        if (index >= args.size())
            return fail("index " + std::to_string(index) + " past the " +
                        std::to_string(args.size()) + " argument(s)");

        const auto& value = args[index].value_;
        if (const auto* integer = std::get_if<FormatArg::Integer>(&value)) {
            Decimal d = FromInteger(integer->negative, integer->magnitude);
            if (format.empty()) {
                if (integer->negative) out.push_back('-');
                out.append(d.digits.empty() ? "0" : d.digits);
            } else {
                NumericFormat f;
                if (auto error = ParseNumericFormat(format, f)) return fail(*error);
                AppendNumber(out, std::move(d), f);
            }
        } else if (const auto* real = std::get_if<double>(&value)) {
            // The format is parsed before the value is looked at, so a bad one is reported even
            // when the argument is NaN or infinite.
            NumericFormat f;
            if (!format.empty())
                if (auto error = ParseNumericFormat(format, f)) return fail(*error);
            if (!std::isfinite(*real))
                out.append(NonFiniteText(*real));
            else if (format.empty())
                AppendDoublePlain(out, *real);
            else
                AppendNumber(out, FromDouble(*real), f);
        } else if (!format.empty()) {
            return fail("format \"" + std::string(format) + "\" given for a text or date-time");
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            out.append(*text);
        } else {
            out.append(std::get<DateTime>(value).ToString());
        }
        i = close + 1;
    }
    return out;
}

}  // namespace engine
