/*
 * Reads the words of driver steps strictly: the whole word has to fit the form, and a number or
 * clock time that does not gives nullopt instead of a partial value. Clock builds on Whole for its
 * parts, and the step readers turn the nullopt into a message.
 */
#include "app/headless/DriverWords.h"

#include <charconv>
#include <cmath>

namespace app {

std::optional<double> DriverWords::Number(std::string_view word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // `1.5s` stops before the `s` and is refused. from_chars itself accepts `inf` and `nan`, hence
    // the isfinite test.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> DriverWords::Whole(std::string_view word) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // `12.0` stops at the dot, and a value too large for int64_t sets `ec`; both are refused.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<engine::DateTime> DriverWords::Clock(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto part = [&](size_t at, size_t length) -> std::optional<int64_t> {
        std::string_view digits = text.substr(at, length);
        // Whole alone would take a minus sign, so `-5` could pass as a two-character part.
        for (char c : digits)
            if (c < '0' || c > '9') return std::nullopt;
        return Whole(digits);
    };
    auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2),
         s = part(17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    return engine::DateTime::TryFromParts(static_cast<int>(*y), static_cast<int>(*mo),
                                          static_cast<int>(*d), static_cast<int>(*h),
                                          static_cast<int>(*mi), static_cast<int>(*s));
}

std::optional<std::string> DriverWords::ProblemWithPngName(std::string_view word) {
    // Five characters is the shortest name with something before `.png`. Case matters: `A.PNG` is
    // refused.
    if (word.size() < 5 || word.substr(word.size() - 4) != ".png")
        return "'" + std::string(word) + "' is not a .png file name";
    return std::nullopt;
}

std::string DriverWords::Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace app
