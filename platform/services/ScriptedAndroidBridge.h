#pragma once
// The Android bridge for driver scripts and tests: plays the Java side as the test sets it
// up and records every call in order, so a test can compare the whole sequence of a share.
//
//   services::ScriptedAndroidBridge bridge;
//   engine::Installed<services::AndroidBridge> installed(world, bridge);
//   bridge.SetStaticField("android.os.Build$VERSION", "SDK_INT", 30);
//   bridge.SetStaticField("jp.example.Activity", "currentActivity",
//                         bridge.JavaObject("jp.example.Activity"));
//   bridge.ReturnsObject("getApplicationContext");             // an instance method
//   bridge.ReturnsObject("android.content.Intent.createChooser");  // a static one
//   bridge.FailOn("startActivity");                            // a BridgeError there
//   ... the game shares ...
//   bridge.Lines();   // {"GetStatic jp.example.Activity.currentActivity -> #1",
//                     //  "Create android.content.Intent() -> #2", "Call #2.setAction(...)", ...}
//   bridge.LiveObjects();   // 0 when the game released everything it was given
//
// Create gives a new object; a method returns null unless ReturnsObject named it, and then a
// new object at every call; FailOn turns any of them into a BridgeError. Reading a static field
// nobody set, calling a method of a released, unknown or null object, or passing such an object as
// an argument is a BridgeError, recorded like any call. LiveObjects counts what Create and the
// methods handed out and nobody released; objects of static fields (JavaObject) belong to their
// class, are never counted, and releasing one is a BridgeError. Main thread only. Not supported:
// results other than null and objects, argument checks beyond objects.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/AndroidBridge.h"

namespace services {

enum class BridgeCallKind { Create, Call, CallStatic, GetStatic, Release };

struct BridgeCall {
    BridgeCallKind kind = BridgeCallKind::Create;
    // The class name, or "#7" for object 7.
    std::string target;
    // The method or field; empty for Create and Release.
    std::string member;
    BridgeArgs args;
    BridgeValue result;
    // The BridgeError's text when the call failed.
    std::string error;

    // "Call #2.setAction(\"android.intent.action.SEND\")", with " -> #5" for a result and
    // " !! <error>" for a failure.
    std::string Line() const;
};

class ScriptedAndroidBridge final : public AndroidBridge {
public:
    using Listener = std::function<void(const std::string& line)>;

    BridgeObject Create(std::string_view className, const BridgeArgs& args) override;
    BridgeValue Call(BridgeObject object, std::string_view method, const BridgeArgs& args) override;
    BridgeValue CallStatic(std::string_view className, std::string_view method,
                           const BridgeArgs& args) override;
    BridgeValue GetStatic(std::string_view className, std::string_view field) override;
    void Release(BridgeObject object) override;

    void SetStaticField(std::string className, std::string field, BridgeValue value);
    // An object living on the Java side for the whole run (an activity), to put in a field.
    BridgeObject JavaObject(std::string className);
    // Later calls of `method` ("name" of an instance method, "Class.name" of a static one)
    // return a new object of `resultClass`.
    void ReturnsObject(std::string method, std::string resultClass = "java.lang.Object");
    // Later calls named `name` throw a BridgeError: the class of a Create, the method of a
    // Call, "Class.member" of a static call or field.
    void FailOn(std::string name);

    const std::vector<BridgeCall>& Calls() const { return calls_; }
    std::vector<std::string> Lines() const;
    size_t LiveObjects() const;
    // The class an object was made as; empty for one the bridge never gave out.
    std::string ClassOf(BridgeObject object) const;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    struct Object {
        std::string className;
        bool javaSide = false;
        bool released = false;
    };

    // Records `call`, tells the listener, and throws when it carries an error.
    void Finish(BridgeCall call);
    // The error text when `object` cannot be used, else empty.
    std::string CheckObject(BridgeObject object) const;
    std::string CheckArgs(const BridgeArgs& args) const;
    BridgeObject NewObject(std::string className, bool javaSide);

    std::map<int64_t, Object> objects_;
    int64_t nextId_ = 1;
    std::map<std::string, BridgeValue, std::less<>> staticFields_;
    std::map<std::string, std::string, std::less<>> objectResults_;
    std::set<std::string, std::less<>> failing_;
    std::vector<BridgeCall> calls_;
    Listener listener_;
};

}  // namespace services
