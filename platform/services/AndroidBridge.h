#pragma once
// The bridge to the phone's Java classes: create an object by class name, call its methods
// or a class's static methods, read static fields, release what was created or returned.
// Sharing (the share sheet, the file provider) is the one user; it names every class and
// method as Android spells them.
//
//   services::AndroidBridge& bridge = services::Services::Bridge();
//   services::BridgeObject intent = bridge.Create("android.content.Intent", {});
//   bridge.Call(intent, "setAction", {std::string("android.intent.action.SEND")});
//   int sdk = bridge.GetStatic("android.os.Build$VERSION", "SDK_INT").AsInt();
//   bridge.Release(intent);
//
// A fault on the Java side (an unknown class, method or field, a Java exception) is thrown
// as BridgeError; the caller releases what it holds and decides. A released or unknown
// object passed back in is a BridgeError too. Main thread only.
// Not supported: callbacks from Java into the game, arrays, fields of instances.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

// A Java object the bridge holds for the game; 0 is null.
struct BridgeObject {
    int64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const BridgeObject&) const = default;
};

// An argument or a result: nothing (void or null), a boolean, a whole number, a number, a
// text or an object.
class BridgeValue {
public:
    using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, BridgeObject>;

    BridgeValue() = default;
    BridgeValue(bool v) : value_(v) {}
    BridgeValue(int v) : value_(static_cast<int64_t>(v)) {}
    BridgeValue(int64_t v) : value_(v) {}
    BridgeValue(double v) : value_(v) {}
    BridgeValue(std::string v) : value_(std::move(v)) {}
    BridgeValue(const char* v) : value_(std::string(v)) {}
    BridgeValue(BridgeObject v) : value_(v) {}

    const Variant& Get() const { return value_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    // The value as that kind; BridgeError when it is another kind.
    int64_t AsInt() const;
    const std::string& AsString() const;
    BridgeObject AsObject() const;
    // "null", "true", "42", "1.5", "\"text\"" or "#7" (object 7): for records and errors.
    std::string ToString() const;

    bool operator==(const BridgeValue&) const = default;

private:
    Variant value_;
};

using BridgeArgs = std::vector<BridgeValue>;

class BridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    AndroidBridge();
    AndroidBridge(const AndroidBridge&);
    AndroidBridge& operator=(const AndroidBridge&) { return *this; }
    virtual ~AndroidBridge() = default;

    // Unique for each bridge made in this process (never reused, unlike an address): what
    // the game keeps of one bridge (an activity) keys on it, so a bridge put in the place of
    // another is never handed the other's objects.
    uint64_t Serial() const { return serial_; }

    virtual BridgeObject Create(std::string_view className, const BridgeArgs& args) = 0;
    // An object result is a new bridge object the caller releases.
    virtual BridgeValue Call(BridgeObject object, std::string_view method,
                             const BridgeArgs& args) = 0;
    virtual BridgeValue CallStatic(std::string_view className, std::string_view method,
                                   const BridgeArgs& args) = 0;
    // An object in a static field belongs to the class: the same object at every read, not
    // released by the caller (a singleton such as the current activity).
    virtual BridgeValue GetStatic(std::string_view className, std::string_view field) = 0;
    virtual void Release(BridgeObject object) = 0;

private:
    uint64_t serial_;
};

}  // namespace services
