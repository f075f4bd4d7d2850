#pragma once
// The data an Animator plays: parameters, and per layer its states (each with a length,
// a loop flag and property tracks) and the transitions between them. A plain asset,
// checked once when it is made and then shared read-only by every Animator using it.
//
//   auto fade = engine::AnimatorController::FromJson(R"({
//     "name": "DialogFade",
//     "parameters": [{"name": "FadeOut", "type": "trigger"}],
//     "layers": [{"name": "Base", "states": [
//         {"name": "Shown", "length": 1, "loop": true},
//         {"name": "FadeOut", "length": 1,
//          "tracks": [{"path": "", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}],
//       "transitions": [{"from": "Shown", "to": "FadeOut",
//                        "conditions": [{"parameter": "FadeOut"}]}]}]
//   })", "Animators/DialogFade.json");
//   animator.SetController(fade);
//
// JSON form. Parameters: {"name", "type": "trigger" | "bool" | "int", "default"}. States:
// {"name", "length" (seconds, > 0, default 1), "loop" (default false), "tracks"}. A track
// is {"path" (child path from the animator's object, "" = itself), "property": "alpha" |
// "scaleX" | "scaleY" | "positionX" | "positionY" | "width" | "height" (the object's size,
// which layout groups follow in the same frame), "keys": [[time, value], ...]}. A layer
// has "name", "defaultState" (default: its first state), "states", "transitions". A
// transition is {"from" (a state name) or "anyState": true, "to", "conditions",
// "exitTime" (present = has exit time), "duration" (>= 0; accepted, not blended),
// "canTransitionToSelf" (any-state only, default false)}. A condition is {"parameter"}
// for a trigger, {"parameter", "op": "==", "value": true|false} for a bool, and
// {"parameter", "op": "==" | "!=" | ">" | "<", "value": n} for an int.
//
// Refused, with one error line naming the source and the fault, and made as none: a
// transition or default state naming a missing state, a condition naming a missing
// parameter or one of the wrong type, duplicate names, a length that is not positive, a
// track without keys, an any-state transition without conditions (it would fire every
// frame). Keyframes are sorted by time.
// Not supported: blend trees, sub-state machines, layer weights and masks, blending
// during a transition's duration, animation events, curves other than linear.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Int };

struct AnimatorParameter {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
    int defaultInt = 0;
};

enum class AnimatorConditionMode {
    Trigger,
    BoolEquals,
    IntEquals,
    IntNotEquals,
    IntGreater,
    IntLess
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    std::string parameter{};
    bool flag = true;   // BoolEquals
    int threshold = 0;  // the integer modes
};

enum class AnimatorProperty { Alpha, ScaleX, ScaleY, PositionX, PositionY, Width, Height };

struct AnimatorKeyframe {
    float time = 0.0f;
    float value = 0.0f;
};

struct AnimatorTrack {
    std::string path{};  // "" = the animator's own object
    AnimatorProperty property = AnimatorProperty::Alpha;
    std::vector<AnimatorKeyframe> keys{};
    // Linear between keys; the first and last values hold before and after them.
    float Sample(float time) const;
};

struct AnimatorState {
    std::string name{};
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimatorTrack> tracks{};
};

struct AnimatorTransition {
    bool fromAnyState = false;
    std::string from{};
    std::string to{};
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    float duration = 0.0f;
    bool canTransitionToSelf = false;
};

struct AnimatorLayer {
    std::string name{};
    std::string defaultState{};  // "" = the first state
    std::vector<AnimatorState> states{};
    std::vector<AnimatorTransition> transitions{};
};

struct AnimatorControllerDesc {
    std::string name{};
    std::vector<AnimatorParameter> parameters{};
    std::vector<AnimatorLayer> layers{};
};

class AnimatorController {
    struct Key {};

public:
    // A transition with its names resolved to indices, for the Animator's frame work.
    struct Link {
        int from;  // -1 = any state
        int to;
        std::vector<int> parameters;  // per condition
        const AnimatorTransition* transition;
    };

    static std::shared_ptr<const AnimatorController> Create(AnimatorControllerDesc desc);
    // `source` names the text in error lines (a resource path).
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view json,
                                                              std::string_view source);
    static std::shared_ptr<const AnimatorController> LoadFile(const std::filesystem::path& file);

    AnimatorController(Key, AnimatorControllerDesc desc);
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& Name() const { return desc_.name; }
    const std::vector<AnimatorParameter>& Parameters() const { return desc_.parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return desc_.layers; }
    // -1 when there is none of that name.
    int FindParameter(std::string_view name) const;
    int FindState(size_t layer, std::string_view name) const;
    int DefaultState(size_t layer) const { return defaults_[layer]; }
    // Any-state transitions first, then the rest, each group in authored order.
    const std::vector<Link>& Links(size_t layer) const { return links_[layer]; }

private:
    // The first fault, or "" when the description is sound; fills the resolved tables.
    std::string Resolve();

    AnimatorControllerDesc desc_;
    std::vector<int> defaults_;
    std::vector<std::vector<Link>> links_;
};

}  // namespace engine
