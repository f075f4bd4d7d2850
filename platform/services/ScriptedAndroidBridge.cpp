/*
 * Simulates Java objects with a table of numbered entries and logs each operation on them. The
 * calling methods share one path: build a BridgeCall, run the checks until one sets its error,
 * fill in a result if none did, and hand the record to Finish. Finish is the only place that
 * throws, so a failed call is in the log before the caller sees the exception. Results and
 * failures come from tables that a test fills before the calls they should affect.
 */
#include "platform/services/ScriptedAndroidBridge.h"

#include <algorithm>
#include <utility>

namespace services {

namespace {

std::string ObjectName(BridgeObject object) {
    return "#" + std::to_string(object.id);
}

// Builds the key shared by the static field, result and failure tables, so setting up and looking
// up must both use this "Class.member" form.
std::string StaticName(std::string_view className, std::string_view member) {
    std::string name(className);
    name += '.';
    name += member;
    return name;
}

}  // namespace

std::string BridgeCall::Line() const {
    // Indexed by the enum's value, so the order here must match BridgeCallKind.
    static constexpr const char* kKinds[] = {"Create", "Call", "CallStatic", "GetStatic",
                                             "Release"};
    std::string line = kKinds[static_cast<int>(kind)];
    line += ' ';
    line += target;
    if (!member.empty()) line += "." + member;
    // GetStatic and Release take no arguments and get no parentheses, which sets a field read
    // apart from a call without arguments.
    if (kind == BridgeCallKind::Create || kind == BridgeCallKind::Call ||
        kind == BridgeCallKind::CallStatic) {
        line += '(';
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) line += ", ";
            line += args[i].ToString();
        }
        line += ')';
    }
    // An error ends the line, so a failed call never shows a result.
    if (!error.empty()) return line + " !! " + error;
    if (!result.IsNull()) line += " -> " + result.ToString();
    return line;
}

BridgeObject ScriptedAndroidBridge::Create(std::string_view className, const BridgeArgs& args) {
    BridgeCall call{BridgeCallKind::Create, std::string(className), {}, args, {}, {}};
    if (failing_.count(className))
        call.error = "scripted failure in new " + call.target;
    else
        call.error = CheckArgs(args);
    // An object is made only after the checks pass, so a failed Create uses up no id and leaves
    // LiveObjects unchanged.
    if (call.error.empty()) call.result = NewObject(call.target, false);
    BridgeObject made = call.result.AsObject();
    // Throws if call.error is set, so the return below is reached only on success.
    Finish(std::move(call));
    return made;
}

BridgeValue ScriptedAndroidBridge::Call(BridgeObject object, std::string_view method,
                                        const BridgeArgs& args) {
    BridgeCall call{BridgeCallKind::Call, ObjectName(object), std::string(method), args, {}, {}};
    // The object is checked first because the failure text below looks it up with at(), which
    // would throw for an unknown id.
    call.error = CheckObject(object);
    if (call.error.empty()) call.error = CheckArgs(args);
    // Instance methods are matched by bare name, whatever the object's class:
    // FailOn("startActivity") fails it on every object.
    if (call.error.empty() && failing_.count(method))
        call.error = "scripted failure in " + objects_.at(object.id).className + "." + call.member;
    if (call.error.empty())
        if (auto result = objectResults_.find(method); result != objectResults_.end())
            call.result = NewObject(result->second, false);
    // Copied out because the record is moved into Finish.
    BridgeValue result = call.result;
    Finish(std::move(call));
    return result;
}

BridgeValue ScriptedAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                              const BridgeArgs& args) {
    BridgeCall call{
        BridgeCallKind::CallStatic, std::string(className), std::string(method), args, {}, {}};
    std::string name = StaticName(className, method);
    call.error = CheckArgs(args);
    // Static names carry their class, so an entry for a bare method name does not match here.
    if (call.error.empty() && failing_.count(name)) call.error = "scripted failure in " + name;
    if (call.error.empty())
        if (auto result = objectResults_.find(name); result != objectResults_.end())
            call.result = NewObject(result->second, false);
    BridgeValue result = call.result;
    Finish(std::move(call));
    return result;
}

BridgeValue ScriptedAndroidBridge::GetStatic(std::string_view className, std::string_view field) {
    BridgeCall call{
        BridgeCallKind::GetStatic, std::string(className), std::string(field), {}, {}, {}};
    std::string name = StaticName(className, field);
    auto value = staticFields_.find(name);
    // A scripted failure wins even when the field has a value.
    if (failing_.count(name))
        call.error = "scripted failure in " + name;
    else if (value == staticFields_.end())
        call.error = "no static field " + name;
    else
        call.result = value->second;
    BridgeValue result = call.result;
    Finish(std::move(call));
    return result;
}

void ScriptedAndroidBridge::Release(BridgeObject object) {
    // Releasing a null object does nothing and is not recorded.
    if (!object) return;
    BridgeCall call{BridgeCallKind::Release, ObjectName(object), {}, {}, {}, {}};
    call.error = CheckObject(object);
    if (call.error.empty() && objects_.at(object.id).javaSide)
        call.error = "object " + call.target + " belongs to its class and is not released";
    // The entry stays in the table, marked, so a later use or second release is reported as
    // released rather than unknown, and ClassOf still answers.
    if (call.error.empty()) objects_.at(object.id).released = true;
    Finish(std::move(call));
}

void ScriptedAndroidBridge::SetStaticField(std::string className, std::string field,
                                           BridgeValue value) {
    // Setting a field again replaces its value. Each read returns this stored value, so an object
    // kept here has the same id every time.
    staticFields_[StaticName(className, field)] = std::move(value);
}

BridgeObject ScriptedAndroidBridge::JavaObject(std::string className) {
    return NewObject(std::move(className), true);
}

void ScriptedAndroidBridge::ReturnsObject(std::string method, std::string resultClass) {
    objectResults_[std::move(method)] = std::move(resultClass);
}

void ScriptedAndroidBridge::FailOn(std::string name) {
    failing_.insert(std::move(name));
}

std::vector<std::string> ScriptedAndroidBridge::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const BridgeCall& call : calls_) lines.push_back(call.Line());
    return lines;
}

size_t ScriptedAndroidBridge::LiveObjects() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) {
        return !o.second.javaSide && !o.second.released;
    }));
}

std::string ScriptedAndroidBridge::ClassOf(BridgeObject object) const {
    auto found = objects_.find(object.id);
    return found == objects_.end() ? std::string() : found->second.className;
}

void ScriptedAndroidBridge::Finish(BridgeCall call) {
    // Recorded before the listener runs and before any throw, so Calls and Lines include failures.
    calls_.push_back(std::move(call));
    const BridgeCall& done = calls_.back();
    // Copied first: a listener that calls the bridge again moves calls_.
    std::string error = done.error;
    if (listener_) listener_(done.Line());
    if (!error.empty()) throw BridgeError(error);
}

std::string ScriptedAndroidBridge::CheckObject(BridgeObject object) const {
    if (!object) return "null object";
    auto found = objects_.find(object.id);
    if (found == objects_.end()) return "unknown object " + ObjectName(object);
    if (found->second.released) return "object " + ObjectName(object) + " was released";
    return {};
}

std::string ScriptedAndroidBridge::CheckArgs(const BridgeArgs& args) const {
    // Only arguments that hold a non-null object are checked, and the first bad one gives the
    // error; a null object passes.
    for (const BridgeValue& arg : args)
        if (const auto* object = std::get_if<BridgeObject>(&arg.Get()); object && *object)
            if (std::string error = CheckObject(*object); !error.empty()) return error;
    return {};
}

BridgeObject ScriptedAndroidBridge::NewObject(std::string className, bool javaSide) {
    // Ids count up from 1 and are never reused, so "#3" means the same object throughout the log.
    BridgeObject object{nextId_++};
    objects_[object.id] = Object{std::move(className), javaSide, false};
    return object;
}

}  // namespace services
