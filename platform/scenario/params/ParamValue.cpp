/*
 * Reads typed values out of the variant and turns them into text. The four As methods share Get,
 * which returns the stored value or throws an error whose text comes from ParamTypeName and
 * ToString.
 */
#include "platform/scenario/params/ParamValue.h"

#include <charconv>

namespace scenario {

std::string_view ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Int:
            return "integer";
        case ParamType::Float:
            return "float";
        case ParamType::Bool:
            return "boolean";
        case ParamType::String:
            return "string";
    }
    return "unknown";
}

template <typename T>
const T& ParamValue::Get(ParamType expected) const {
    if (const T* v = std::get_if<T>(&value_)) return *v;
    std::string shown = ToString();
    // Quotes set the text apart from the message, so that an empty string still shows.
    if (Is(ParamType::String)) shown = "\"" + shown + "\"";
    throw ParamTypeError("expected " + std::string(ParamTypeName(expected)) + ", found " +
                         std::string(ParamTypeName(Type())) + " " + shown);
}

int32_t ParamValue::AsInt() const {
    return Get<int32_t>(ParamType::Int);
}
float ParamValue::AsFloat() const {
    return Get<float>(ParamType::Float);
}
bool ParamValue::AsBool() const {
    return Get<bool>(ParamType::Bool);
}
const std::string& ParamValue::AsString() const {
    return Get<std::string>(ParamType::String);
}

std::string ParamValue::ToString() const {
    switch (Type()) {
        case ParamType::Int:
            return std::to_string(std::get<int32_t>(value_));
        case ParamType::Float: {
            char buf[32];
            // Nine significant digits are enough for any float to round-trip, so with sign, point
            // and exponent it fits the 32 bytes. to_chars adds no terminating zero, hence the end
            // pointer.
            auto end = std::to_chars(buf, buf + sizeof buf, std::get<float>(value_)).ptr;
            return std::string(buf, end);
        }
        case ParamType::Bool:
            return std::get<bool>(value_) ? "true" : "false";
        case ParamType::String:
            return std::get<std::string>(value_);
    }
    return {};
}

}  // namespace scenario
