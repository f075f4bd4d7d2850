/*
 * Turns an animation description, read from JSON or built in code, into a shared read-only
 * controller, and samples its tracks. FromJson works in two stages: ParseDesc and its helpers
 * check shape and types, throwing FormatError, then Resolve checks names against each other, sorts
 * the keys and fills the index tables. LoadFile feeds a file's text into that path, while Create
 * joins it at Resolve. A fault ends as a logged line and a null pointer. Resolve has to run once
 * the description sits in the controller, because the links keep pointers into it.
 */
#include "platform/engine/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// A fault in the JSON form; caught in FromJson and turned into the one error line.
struct FormatError {
    // Carries its position in the description, such as "layer 'Base' transition 2: 'to' is
    // missing"; FromJson puts the source in front.
    std::string what;
};

// The reference points into the parsed document, so it is good only while that document lives.
const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw FormatError{where + ": '" + key + "' is missing"};
    return *it;
}

// A null `fallback` makes the key required. With a fallback only absence is forgiven: a value that
// is present but not a string is still a fault.
std::string Text(const json& object, const char* key, const std::string& where,
                 const char* fallback = nullptr) {
    auto it = object.find(key);
    if (it == object.end()) {
        // Tests the pointer, not the text, so "" counts as a fallback.
        if (fallback) return fallback;
        throw FormatError{where + ": '" + key + "' is missing"};
    }
    if (!it->is_string()) throw FormatError{where + ": '" + key + "' must be a string"};
    return it->get<std::string>();
}

// Converting a double beyond float's range is undefined, so the range is checked first.
float ToFloat(const json& j, const std::string& what) {
    if (!j.is_number()) throw FormatError{what + " must be a number"};
    double d = j.get<double>();
    // The negated comparison also refuses NaN, which compares false with everything. The bound
    // lies just under float's largest value, about 3.4e38.
    if (!(std::fabs(d) <= 3.0e38)) throw FormatError{what + " is out of range"};
    return static_cast<float>(d);
}

int ToInt(const json& j, const std::string& what) {
    // A number written as 1.0 is floating point to the parser and is refused here, even though its
    // value is whole.
    if (!j.is_number_integer()) throw FormatError{what + " must be an integer"};
    // Unsigned values are compared as uint64_t because a huge one would wrap when read as signed:
    // 18446744073709551615 would become -1 and pass the range check.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{INT32_MAX}
                               : j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
        throw FormatError{what + " is out of range"};
    return static_cast<int>(j.get<int64_t>());
}

// The fallback stands in for an absent key only; an explicit null goes on to ToFloat and is
// refused.
float Number(const json& object, const char* key, const std::string& where, float fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    return ToFloat(*it, where + ": '" + key + "'");
}

bool Flag(const json& object, const char* key, const std::string& where, bool fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) throw FormatError{where + ": '" + key + "' must be true or false"};
    return it->get<bool>();
}

const json& List(const json& object, const char* key, const std::string& where) {
    // Static because the function returns a reference, which must outlive the call when the key is
    // absent.
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) throw FormatError{where + ": '" + key + "' must be a list"};
    return *it;
}

// Has to come before the key lookups: find on a JSON value that is not an object reports "not
// found", so a stray string or list would otherwise seem to be an object with its members left
// out.
void RequireObject(const json& j, const std::string& where) {
    if (!j.is_object()) throw FormatError{where + ": must be an object"};
}

AnimatorParameter ParseParameter(const json& j, const std::string& where) {
    RequireObject(j, where);
    AnimatorParameter p;
    p.name = Text(j, "name", where);
    std::string type = Text(j, "type", where);
    // From here on messages can give the name as well as the position, as in "parameter 2 'Open'".
    std::string at = where + " '" + p.name + "'";
    if (type == "trigger") {
        // A trigger has no starting value, so a 'default' given for one is not read.
        p.type = AnimatorParameterType::Trigger;
    } else if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
        p.defaultBool = Flag(j, "default", at, false);
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        auto it = j.find("default");
        // Without the key, defaultInt keeps the 0 set by its member initialiser.
        if (it != j.end()) p.defaultInt = ToInt(*it, at + ": 'default'");
    } else {
        throw FormatError{at + ": type '" + type + "' is not trigger, bool or int"};
    }
    return p;
}

AnimatorTrack ParseTrack(const json& j, const std::string& where) {
    RequireObject(j, where);
    static const std::pair<const char*, AnimatorProperty> properties[] = {
        {"alpha", AnimatorProperty::Alpha},         {"scaleX", AnimatorProperty::ScaleX},
        {"scaleY", AnimatorProperty::ScaleY},       {"positionX", AnimatorProperty::PositionX},
        {"positionY", AnimatorProperty::PositionY}, {"width", AnimatorProperty::Width},
        {"height", AnimatorProperty::Height},
    };
    AnimatorTrack t;
    t.path = Text(j, "path", where, "");
    std::string property = Text(j, "property", where);
    auto found = std::find_if(std::begin(properties), std::end(properties),
                              [&](const auto& p) { return property == p.first; });
    if (found == std::end(properties))
        throw FormatError{where + ": property '" + property +
                          "' is not alpha, scaleX, scaleY, positionX, positionY, width or height"};
    t.property = found->second;
    // A missing 'keys' list passes here as an empty one; Resolve refuses it later and also does
    // the sorting, so keys are stored in the order written.
    for (const json& key : List(j, "keys", where)) {
        if (!key.is_array() || key.size() != 2)
            throw FormatError{where + ": a key must be [time, value]"};
        t.keys.push_back({ToFloat(key[0], where + ": a key's time"),
                          ToFloat(key[1], where + ": a key's value")});
    }
    return t;
}

// The declared type of the parameter decides which 'op' and 'value' are accepted, so `parameters`
// must already be complete when conditions are parsed.
AnimatorCondition ParseCondition(const json& j, const std::string& where,
                                 const std::vector<AnimatorParameter>& parameters) {
    RequireObject(j, where);
    AnimatorCondition c;
    c.parameter = Text(j, "parameter", where);
    auto p = std::find_if(parameters.begin(), parameters.end(),
                          [&](const AnimatorParameter& x) { return x.name == c.parameter; });
    // A missing parameter is reported by Create, with the other reference checks.
    AnimatorParameterType type = p == parameters.end() ? AnimatorParameterType::Trigger : p->type;
    std::string op = Text(j, "op", where, "");
    std::string at = where + " on '" + c.parameter + "'";
    switch (type) {
        case AnimatorParameterType::Trigger:
            if (!op.empty()) throw FormatError{at + ": a trigger condition takes no 'op'"};
            c.mode = AnimatorConditionMode::Trigger;
            break;
        case AnimatorParameterType::Bool:
            if (op != "==") throw FormatError{at + ": a bool condition needs \"op\": \"==\""};
            c.mode = AnimatorConditionMode::BoolEquals;
            if (!Member(j, "value", at).is_boolean())
                throw FormatError{at + ": 'value' must be true or false"};
            // The Member call above has proved that the key exists, which operator[] on a const
            // json requires.
            c.flag = j["value"].get<bool>();
            break;
        case AnimatorParameterType::Int: {
            static const std::pair<const char*, AnimatorConditionMode> ops[] = {
                {"==", AnimatorConditionMode::IntEquals},
                {"!=", AnimatorConditionMode::IntNotEquals},
                {">", AnimatorConditionMode::IntGreater},
                {"<", AnimatorConditionMode::IntLess},
            };
            auto found = std::find_if(std::begin(ops), std::end(ops),
                                      [&](const auto& o) { return op == o.first; });
            // An absent 'op' arrives as "" and is refused here too, so an int condition has no
            // default comparison.
            if (found == std::end(ops))
                throw FormatError{at + ": op '" + op + "' is not ==, !=, > or <"};
            c.mode = found->second;
            c.threshold = ToInt(Member(j, "value", at), at + ": 'value'");
            break;
        }
    }
    return c;
}

AnimatorTransition ParseTransition(const json& j, const std::string& where,
                                   const std::vector<AnimatorParameter>& parameters) {
    RequireObject(j, where);
    AnimatorTransition t;
    t.fromAnyState = Flag(j, "anyState", where, false);
    if (t.fromAnyState && j.contains("from"))
        throw FormatError{where + ": give either 'from' or \"anyState\": true, not both"};
    // An any-state transition leaves `from` empty; Resolve goes by the flag and does not look the
    // name up.
    if (!t.fromAnyState) t.from = Text(j, "from", where);
    t.to = Text(j, "to", where);
    const json& conditions = List(j, "conditions", where);
    for (size_t i = 0; i < conditions.size(); ++i)
        t.conditions.push_back(ParseCondition(
            conditions[i], where + " condition " + std::to_string(i + 1), parameters));
    // The key's presence turns the exit time on, so "exitTime": 0 is not the same as leaving it
    // out. Number's fallback is not reached from here.
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = Number(j, "exitTime", where, 1.0f);
    }
    t.duration = Number(j, "duration", where, 0.0f);
    t.canTransitionToSelf = Flag(j, "canTransitionToSelf", where, false);
    return t;
}

// Parameters are read before layers because ParseCondition searches d.parameters for the type of
// each one it meets.
AnimatorControllerDesc ParseDesc(const json& root, std::string_view source) {
    if (!root.is_object()) throw FormatError{"the controller must be a JSON object"};
    AnimatorControllerDesc d;
    // The source serves as the name when none is given. A string_view need not end in a null,
    // hence the temporary string; it lives until the statement ends, and Text returns a copy.
    d.name = Text(root, "name", "controller", std::string(source).c_str());
    const json& parameters = List(root, "parameters", "controller");
    for (size_t i = 0; i < parameters.size(); ++i)
        d.parameters.push_back(ParseParameter(parameters[i], "parameter " + std::to_string(i + 1)));
    const json& layers = List(root, "layers", "controller");
    for (size_t li = 0; li < layers.size(); ++li) {
        std::string where = "layer " + std::to_string(li + 1);
        RequireObject(layers[li], where);
        AnimatorLayer layer;
        layer.name = Text(layers[li], "name", where, "");
        // Messages use the layer's number until its name is known, then the name.
        if (!layer.name.empty()) where = "layer '" + layer.name + "'";
        layer.defaultState = Text(layers[li], "defaultState", where, "");
        for (const json& s : List(layers[li], "states", where)) {
            std::string at = where + " state";
            RequireObject(s, at);
            AnimatorState state;
            state.name = Text(s, "name", at);
            at += " '" + state.name + "'";
            state.length = Number(s, "length", at, 1.0f);
            state.loop = Flag(s, "loop", at, false);
            const json& tracks = List(s, "tracks", at);
            for (size_t ti = 0; ti < tracks.size(); ++ti)
                state.tracks.push_back(
                    ParseTrack(tracks[ti], at + " track " + std::to_string(ti + 1)));
            layer.states.push_back(std::move(state));
        }
        const json& transitions = List(layers[li], "transitions", where);
        for (size_t ti = 0; ti < transitions.size(); ++ti)
            layer.transitions.push_back(ParseTransition(
                transitions[ti], where + " transition " + std::to_string(ti + 1), d.parameters));
        d.layers.push_back(std::move(layer));
    }
    return d;
}

}  // namespace

float AnimatorTrack::Sample(float time) const {
    if (keys.empty()) return 0.0f;
    // These two returns leave only times strictly inside the key range, so the search below finds
    // a key that has another before it, and both `next` and `next - 1` can be read.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. Where two keys share a time the value jumps: with (0,
    // 0), (0.5, 1), (0.5, 3), (1, 3) it climbs towards 1 and is 3 from 0.5 on, as `prev` is then
    // the later of the pair.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimatorKeyframe& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    if (span <= 0.0f) return next->value;
    return prev->value + (next->value - prev->value) * ((time - prev->time) / span);
}

// Public so that make_shared can call it; the private Key tag steers callers to the factories,
// which run Resolve before they hand the object out.
AnimatorController::AnimatorController(Key, AnimatorControllerDesc desc) : desc_(std::move(desc)) {}

std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorControllerDesc desc) {
    // Held through a non-const pointer because Resolve still sorts keys and fills tables;
    // returning it converts to pointer-to-const, and callers get the read-only view.
    auto controller = std::make_shared<AnimatorController>(Key{}, std::move(desc));
    std::string fault = controller->Resolve();
    if (!fault.empty()) {
        Log::Error("AnimatorController " + controller->Name() + ": " + fault);
        return nullptr;
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                       std::string_view source) {
    std::string syntaxError;
    std::optional<json> parsed = JsonText::Parse(text, source, syntaxError);
    if (!parsed) {
        Log::Error(syntaxError);
        return nullptr;
    }
    const json& root = *parsed;
    AnimatorControllerDesc desc;
    try {
        desc = ParseDesc(root, source);
    } catch (const FormatError& e) {
        // FormatError is not a std::exception, so it needs its own handler; `what` is a data
        // member here and a function in the handler below.
        Log::Error(std::string(source) + ": " + e.what);
        return nullptr;
    } catch (const json::exception& e) {
        // A value of a type the checks above did not expect.
        Log::Error(std::string(source) + ": " + e.what());
        return nullptr;
    }
    // Repeats the steps of Create so that the error line names the source and not the controller.
    auto controller = std::make_shared<AnimatorController>(Key{}, std::move(desc));
    std::string fault = controller->Resolve();
    if (!fault.empty()) {
        Log::Error(std::string(source) + ": " + fault);
        return nullptr;
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(
    const std::filesystem::path& file) {
    // Binary mode hands the bytes to the parser unchanged, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file.string() + ": cannot be read");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file adds nothing and leaves `text` empty, so it is left to FromJson to judge.
    text << in.rdbuf();
    return FromJson(text.str(), file.string());
}

// The index is the position in Parameters(). Names match exactly, case included, and Resolve's
// refusal of duplicates makes the first match the only one.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < desc_.parameters.size(); ++i)
        if (desc_.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(size_t layer, std::string_view name) const {
    // An unknown layer gives -1 like an unknown name, whereas DefaultState and Links index their
    // tables without a check.
    if (layer >= desc_.layers.size()) return -1;
    const auto& states = desc_.layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Stops at the first fault, which may leave the tables half filled; both factories then drop the
// controller.
std::string AnimatorController::Resolve() {
    // Holds views into the names stored in desc_, which stay put because the loops below reorder
    // nothing but keys.
    std::set<std::string_view> names;
    for (const AnimatorParameter& p : desc_.parameters) {
        if (p.name.empty()) return "a parameter has no name";
        if (!names.insert(p.name).second) return "parameter '" + p.name + "' is declared twice";
    }
    if (desc_.layers.empty()) return "no layers";
    defaults_.clear();
    // Sized up front so each layer can store its links by index, while defaults_ grows by one per
    // layer and so stays in step.
    links_.assign(desc_.layers.size(), {});
    for (size_t li = 0; li < desc_.layers.size(); ++li) {
        AnimatorLayer& layer = desc_.layers[li];
        std::string where =
            layer.name.empty() ? "layer " + std::to_string(li + 1) : "layer '" + layer.name + "'";
        if (layer.states.empty()) return where + ": no states";
        // State names need to be unique only within their layer; two layers may each have an
        // "Idle".
        names.clear();
        for (AnimatorState& s : layer.states) {
            std::string at = where + ": state '" + s.name + "'";
            if (s.name.empty()) return where + ": a state has no name";
            if (!names.insert(s.name).second) return at + " is declared twice";
            // The negated test refuses NaN along with zero and negatives; infinity passes it and
            // is caught by isfinite.
            if (!(s.length > 0.0f) || !std::isfinite(s.length))
                return at + ": length must be a positive number of seconds";
            for (AnimatorTrack& t : s.tracks) {
                if (t.keys.empty()) return at + ": a track has no keys";
                // Must come before the sort: a NaN time would break the ordering that stable_sort
                // depends on.
                for (const AnimatorKeyframe& k : t.keys)
                    if (!std::isfinite(k.time) || !std::isfinite(k.value))
                        return at + ": a key is not a finite number";
                // Stable, so keys with equal times keep their authored order, which decides the
                // values on either side of a jump in Sample.
                std::stable_sort(t.keys.begin(), t.keys.end(),
                                 [](const auto& a, const auto& b) { return a.time < b.time; });
            }
        }
        // An empty name picks state 0, which exists because a layer without states was refused
        // above.
        int def = layer.defaultState.empty() ? 0 : FindState(li, layer.defaultState);
        if (def < 0) return where + ": default state '" + layer.defaultState + "' is missing";
        defaults_.push_back(def);

        std::vector<Link> any, rest;
        for (const AnimatorTransition& t : layer.transitions) {
            std::string at =
                where + ": transition " +
                (t.fromAnyState ? std::string("from any state") : "from '" + t.from + "'") +
                " to '" + t.to + "'";
            // `from` starts at -1, the mark for any state, and is replaced below for a transition
            // with a named source. The pointer to `t` stays valid because the transition lists are
            // not changed after this and the controller cannot be copied.
            Link link{-1, FindState(li, t.to), {}, &t};
            if (link.to < 0) return at + " names a missing state '" + t.to + "'";
            if (!t.fromAnyState) {
                link.from = FindState(li, t.from);
                if (link.from < 0) return at + " names a missing state '" + t.from + "'";
            } else if (t.conditions.empty()) {
                return at + " has no conditions (it would fire every frame)";
            }
            // Negated so that NaN is refused as well. The value is checked only when the exit time
            // is in use.
            if (t.hasExitTime && !(t.exitTime >= 0.0f)) return at + ": exit time must be >= 0";
            if (!(t.duration >= 0.0f)) return at + ": duration must be >= 0";
            for (const AnimatorCondition& c : t.conditions) {
                int p = FindParameter(c.parameter);
                if (p < 0)
                    return at + ": condition names a missing parameter '" + c.parameter + "'";
                AnimatorParameterType type = desc_.parameters[static_cast<size_t>(p)].type;
                // The four integer modes share the last branch. Conditions from JSON had their
                // mode chosen from the parameter's type, so this matters mostly for descriptions
                // built in code and passed to Create.
                AnimatorParameterType wanted =
                    c.mode == AnimatorConditionMode::Trigger      ? AnimatorParameterType::Trigger
                    : c.mode == AnimatorConditionMode::BoolEquals ? AnimatorParameterType::Bool
                                                                  : AnimatorParameterType::Int;
                if (type != wanted)
                    return at + ": condition on '" + c.parameter + "' does not fit its type";
                // Added once per condition in order, so parameters[i] belongs to the transition's
                // conditions[i].
                link.parameters.push_back(p);
            }
            (t.fromAnyState ? any : rest).push_back(std::move(link));
        }
        // Puts any-state links in front: transitions authored as A to B, any to C, B to A are
        // stored as any to C, A to B, B to A.
        any.insert(any.end(), std::make_move_iterator(rest.begin()),
                   std::make_move_iterator(rest.end()));
        links_[li] = std::move(any);
    }
    return "";
}

}  // namespace engine
