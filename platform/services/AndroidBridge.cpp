/*
 * Gives typed access to bridge values and numbers the bridges. The As methods read the stored
 * variant and, on a mismatch, end in WrongKind, which throws a BridgeError carrying the value's
 * ToString text. Both constructors draw from one shared counter.
 */
#include "platform/services/AndroidBridge.h"

#include <atomic>
#include <cstdio>

namespace services {

namespace {

[[noreturn]] void WrongKind(const BridgeValue& value, const char* wanted) {
    throw BridgeError("bridge value " + value.ToString() + " is not " + wanted);
}

// Incremented before use, so the first bridge gets 1. Atomic, so bridges made on two threads still
// get different serials.
std::atomic<uint64_t> serials{0};

}  // namespace

AndroidBridge::AndroidBridge() : serial_(++serials) {}

// A copy is another bridge: it gets a serial of its own.
AndroidBridge::AndroidBridge(const AndroidBridge&) : serial_(++serials) {}

int64_t BridgeValue::AsInt() const {
    if (const auto* v = std::get_if<int64_t>(&value_)) return *v;
    WrongKind(*this, "a whole number");
}

const std::string& BridgeValue::AsString() const {
    if (const auto* v = std::get_if<std::string>(&value_)) return *v;
    WrongKind(*this, "a text");
}

BridgeObject BridgeValue::AsObject() const {
    if (const auto* v = std::get_if<BridgeObject>(&value_)) return *v;
    // An empty value reads as the null object with id 0, while AsInt and AsString throw on it.
    if (IsNull()) return BridgeObject{};
    WrongKind(*this, "an object");
}

std::string BridgeValue::ToString() const {
    struct Text {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char text[32];
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06": fit for
            // messages, not for reading the number back.
            std::snprintf(text, sizeof text, "%g", v);
            return text;
        }
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(BridgeObject v) const {
            return v ? "#" + std::to_string(v.id) : "null";
        }
    };
    return std::visit(Text{}, value_);
}

}  // namespace services
