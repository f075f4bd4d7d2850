#pragma once
// One typed value of the parameter store or of a table cell: integer (32-bit), float,
// boolean or string. The type is fixed by the parameter sheet; reading a value as another
// type is an error, never a silent conversion.
//
//   scenario::ParamValue money(1200);
//   money.AsInt();      // 1200
//   money.AsString();   // throws ParamTypeError: expected string, found integer 1200
//   money.ToString();   // "1200"
//
// Only the four exact C++ types construct a value; int64, double or a pointer do not
// compile, so a value never changes type or range on the way in. No parsing from sheet
// text here.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace scenario {

enum class ParamType { Int, Float, Bool, String };

std::string_view ParamTypeName(ParamType type);

class ParamTypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ParamValue {
public:
    ParamValue() : value_(std::in_place_type<int32_t>, 0) {}
    ParamValue(int32_t value) : value_(std::in_place_type<int32_t>, value) {}
    ParamValue(float value) : value_(std::in_place_type<float>, value) {}
    ParamValue(bool value) : value_(std::in_place_type<bool>, value) {}
    ParamValue(std::string value) : value_(std::in_place_type<std::string>, std::move(value)) {}
    ParamValue(std::string_view value) : value_(std::in_place_type<std::string>, value) {}
    ParamValue(const char* value) : value_(std::in_place_type<std::string>, value) {}
    template <typename T>
    ParamValue(T) = delete;

    ParamType Type() const { return static_cast<ParamType>(value_.index()); }
    bool Is(ParamType type) const { return Type() == type; }

    // Throw ParamTypeError naming both types and the value when the type differs.
    int32_t AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    const std::string& AsString() const;

    // Integers in decimal, floats in their shortest round-trip form, "true"/"false",
    // strings as they are.
    std::string ToString() const;

    bool operator==(const ParamValue&) const = default;

private:
    template <typename T>
    const T& Get(ParamType expected) const;

    // Order matches ParamType.
    std::variant<int32_t, float, bool, std::string> value_;
};

}  // namespace scenario
