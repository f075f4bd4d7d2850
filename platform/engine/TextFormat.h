#pragma once
// Composite formatting for the game's texts: a pattern with numbered placeholders, each
// optionally carrying a custom numeric format.
//
//   TextFormat::Format("あと{0:00}:{1:00}", {5, 9});      // "あと05:09"
//   TextFormat::Format("+{0:#,###}", {2500});              // "+2,500"
//   TextFormat::Format("{0} : {1}", {"開始", stamp});      // date-times print as ToString()
//
// Placeholders are {index} and {index:format}; "{{" and "}}" are literal braces. A numeric
// format is made of '0' (a digit, zero-padded), '#' (a digit if there is one), ',' between
// digit placeholders of the integer part (group thousands with ","), '.' (decimal point;
// the fraction is rounded half away from zero on the value's shortest decimal form), and
// literal characters. A negative value gets "-" just before its first digit; a value that
// rounds to zero gets no sign. Without a format, integers print plainly, doubles in their
// shortest round-trip form, texts as they are.
//
// Not supported: alignment ("{0,5}"), standard formats ("{0:N0}", "{0:D2}"), sections
// (';'), percent, exponents, quoted literals, formats on texts or date-times. A pattern that
// is malformed or uses one of these is returned unchanged and logged as one error line.
//
// A FormatArg only refers to a text argument: build it in the call, never keep one.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/engine/DateTime.h"

namespace engine {

// bool and the character types are integral too, but would print as surprising numbers.
template <typename T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

class FormatArg {
public:
    template <FormatInteger T>
    FormatArg(T value) : value_(MakeInteger(value)) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(std::string_view text) : value_(text) {}
    FormatArg(const char* text) : value_(std::string_view(text ? text : "")) {}
    FormatArg(const std::string& text) : value_(std::string_view(text)) {}
    FormatArg(DateTime time) : value_(time) {}
    // Would otherwise turn into numbers silently (and pointers into bools).
    FormatArg(bool) = delete;
    FormatArg(char) = delete;

private:
    friend class TextFormat;
    struct Integer {
        bool negative;
        uint64_t magnitude;  // holds the magnitude of INT64_MIN too
    };
    template <typename T>
    static Integer MakeInteger(T value) {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) return Integer{true, 0 - static_cast<uint64_t>(value)};
        }
        return Integer{false, static_cast<uint64_t>(value)};
    }
    std::variant<Integer, double, std::string_view, DateTime> value_;
};

class TextFormat {
public:
    static std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);
    static std::string Format(std::string_view pattern, std::span<const FormatArg> args);
};

}  // namespace engine
