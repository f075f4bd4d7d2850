/*
 * Plays an AnimatorController on the owner and the objects below it. Each layer holds one current
 * state and its time; Update advances the time, writes the sampled tracks, and then follows at
 * most one transition per layer. Parameters set from outside are shared by the layers and decide
 * which transitions hold. Write remembers the value a property had before its first change, and
 * Restart puts these values back when the controller changes or the animator is disabled.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

const char* TypeText(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
    }
    // Reached only by a value outside the enum, as each enumerator listed above returns.
    return "?";
}

}  // namespace

// Setting the same controller again changes nothing, so running states and parameters survive.
// While disabled, a new controller is only prepared, and its first pose waits for OnEnable.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == controller_) return;
    controller_ = std::move(controller);
    Restart();
    if (live_) ApplyFirstPose();
}

void Animator::OnEnable() {
    live_ = true;
    ApplyFirstPose();
}

void Animator::OnDisable() {
    live_ = false;
    // Disabling also resets states and parameters, so the next enable begins from the defaults.
    // During destruction the old values are not written back.
    if (!IsDestroying()) Restart();
}

void Animator::ApplyFirstPose() {
    // Without this the first Update would be the first write: an object made during a
    // frame's Update (after the animators ran) would be drawn once as authored, a fading
    // dialog at full opacity.
    if (!controller_) return;
    for (size_t i = 0; i < layers_.size(); ++i) Apply(i, true);
}

void Animator::Restart() {
    // Moved out first: writing them back records them again.
    std::vector<Original> originals = std::move(originals_);
    for (const Original& o : originals) {
        if (SceneObject* object = o.object.Get()) {
            Target cache;
            Write(*object, cache, o.property, o.value);
        }
    }
    // The write-back has recorded the animated values as if they were originals. Kept, they would
    // be what the next Restart restores.
    originals_.clear();
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters, so an index from Parameter fits both.
    // A trigger starts unset even if its defaultBool is true, because only the Bool type takes
    // that default.
    for (const AnimatorParameter& p : controller_->Parameters())
        values_.push_back({p.type == AnimatorParameterType::Bool && p.defaultBool, p.defaultInt});
    layers_.resize(controller_->Layers().size());
    for (size_t i = 0; i < layers_.size(); ++i) Enter(i, controller_->DefaultState(i));
}

// Time starts at zero, so whatever the old state ran past its transition point is dropped.
// Clearing the targets makes the next Apply look up the objects for the new state's tracks.
void Animator::Enter(size_t layer, int state) {
    LayerState& l = layers_[layer];
    l.state = state;
    l.time = 0.0;
    l.resolved = false;
    l.targets.clear();
}

// Gives the parameter's index, or -1 after logging why the name or type does not fit. The setters
// then do nothing, GetBool gives false and GetInteger gives 0.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* call) const {
    auto fail = [&](const std::string& why) {
        Log::Error("Animator on " + Owner().Path() + ": " + call + "(\"" + std::string(name) +
                   "\"): " + why);
        return -1;
    };
    if (!controller_) return fail("no controller");
    int i = controller_->FindParameter(name);
    if (i < 0) return fail(controller_->Name() + " has no such parameter");
    AnimatorParameterType actual = controller_->Parameters()[static_cast<size_t>(i)].type;
    if (actual != type)
        return fail(std::string("the parameter is a ") + TypeText(actual) + ", not a " +
                    TypeText(type));
    return i;
}

// The flag stays set until a transition that tests it is taken, ResetTrigger clears it, or Restart
// resets all parameters.
void Animator::SetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) values_[static_cast<size_t>(i)].flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) values_[static_cast<size_t>(i)].flag = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Parameter(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) values_[static_cast<size_t>(i)].flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)].flag;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = Parameter(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) values_[static_cast<size_t>(i)].number = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[static_cast<size_t>(i)].number : 0;
}

int Animator::LayerCount() const {
    return static_cast<int>(layers_.size());
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
        Log::Error("Animator on " + Owner().Path() + ": GetCurrentStateInfo(" +
                   std::to_string(layer) +
                   "): " + (controller_ ? "no such layer" : "no controller"));
        return {};
    }
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s =
        controller_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
    // The time is not wrapped or clamped, so the normalized value counts loops: 5 seconds into a
    // state of length 2 gives 2.5.
    return {s.name, static_cast<float>(l.time / s.length), s.length, s.loop};
}

void Animator::Update() {
    if (!controller_) return;
    double delta = GetWorld().Clock().delta;
    // Layers run in order, so a later layer wins where two write the same property, and a trigger
    // used up by layer 0 is already unset when layer 1 looks for its transition.
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].time += delta;
        // The state about to be left writes its pose first. A one-second fade stepped from 0.98 to
        // 1.01 thus reaches its value at 1.0, which stays if the next state has no track for that
        // property.
        Apply(i);
        int link = FindTransition(i);
        if (link < 0) continue;
        const AnimatorController::Link& l = controller_->Links(i)[static_cast<size_t>(link)];
        // Only the triggers this transition tests are used up; others stay pending. The link's
        // parameters and the transition's conditions share the same index.
        for (size_t c = 0; c < l.parameters.size(); ++c)
            if (l.transition->conditions[c].mode == AnimatorConditionMode::Trigger)
                values_[static_cast<size_t>(l.parameters[c])].flag = false;
        Enter(i, l.to);
        // Writes the new state's pose at time zero in this same Update, so the old pose does not
        // last one more frame.
        Apply(i);
    }
}

// The first link that passes wins, so their order is their priority. A negative from means the
// link may leave whatever state is current.
int Animator::FindTransition(size_t layer) const {
    const LayerState& l = layers_[layer];
    const AnimatorState& state = controller_->Layers()[layer].states[static_cast<size_t>(l.state)];
    auto normalized = static_cast<float>(l.time / state.length);
    const auto& links = controller_->Links(layer);
    for (size_t i = 0; i < links.size(); ++i) {
        const AnimatorController::Link& link = links[i];
        const AnimatorTransition& t = *link.transition;
        if (link.from >= 0 && link.from != l.state) continue;
        // Without this check, a link from any state with a lasting condition, such as a bool that
        // stays true, would enter its own target again on every Update and hold it at time zero.
        if (link.from < 0 && link.to == l.state && !t.canTransitionToSelf) continue;
        // Because normalized keeps growing over loops, an exit time stays passed: with length 2
        // and exitTime 0.75 the link is open from 1.5 seconds on, in later loops too.
        if (t.hasExitTime && normalized < t.exitTime) continue;
        // A transition without conditions keeps this true and is taken as soon as its exit time,
        // if it has one, is reached.
        bool holds = true;
        for (size_t c = 0; c < t.conditions.size() && holds; ++c) {
            const AnimatorCondition& cond = t.conditions[c];
            const Value& v = values_[static_cast<size_t>(link.parameters[c])];
            switch (cond.mode) {
                case AnimatorConditionMode::Trigger:
                    holds = v.flag;
                    break;
                case AnimatorConditionMode::BoolEquals:
                    holds = v.flag == cond.flag;
                    break;
                case AnimatorConditionMode::IntEquals:
                    holds = v.number == cond.threshold;
                    break;
                case AnimatorConditionMode::IntNotEquals:
                    holds = v.number != cond.threshold;
                    break;
                case AnimatorConditionMode::IntGreater:
                    holds = v.number > cond.threshold;
                    break;
                case AnimatorConditionMode::IntLess:
                    holds = v.number < cond.threshold;
                    break;
            }
        }
        if (holds) return static_cast<int>(i);
    }
    return -1;
}

void Animator::Apply(size_t layer, bool firstPose) {
    LayerState& l = layers_[layer];
    const AnimatorState& state = controller_->Layers()[layer].states[static_cast<size_t>(l.state)];
    if (state.tracks.empty()) return;
    if (!l.resolved) {
        // Once per entry, so a missing child is reported once, not every frame. The first
        // pose may come before code has made the children: a miss then is looked at again
        // (and reported) by the first Update.
        bool complete = true;
        l.targets.assign(state.tracks.size(), {});
        for (size_t t = 0; t < state.tracks.size(); ++t) {
            const std::string& path = state.tracks[t].path;
            SceneObject* target = path.empty() ? &Owner() : Owner().Find(path);
            if (!target && !firstPose)
                Log::Error("Animator on " + Owner().Path() + ": state '" + state.name +
                           "' animates '" + path + "', which is not below it");
            complete = complete && target;
            l.targets[t].object = target;
        }
        l.resolved = complete || !firstPose;
    }
    // At 5 seconds with length 2, a looping state samples at 1 and a non-looping one holds its end
    // at 2.
    auto time = static_cast<float>(state.loop ? std::fmod(l.time, double{state.length})
                                              : std::fmin(l.time, double{state.length}));
    for (size_t t = 0; t < state.tracks.size(); ++t) {
        SceneObject* target = l.targets[t].object.Get();
        // One missing target skips its own track only; the others are still written.
        if (!target) continue;
        const AnimatorTrack& track = state.tracks[t];
        Write(*target, l.targets[t], track.property, track.Sample(time));
    }
}

// The old value is read and recorded before the new one is set, once per object and property. If
// alpha was 0.5 and is then animated to 0 and 0.3, Restart still returns it to 0.5.
void Animator::Write(SceneObject& target, Target& cache, AnimatorProperty property, float value) {
    CanvasGroup* group = nullptr;
    if (property == AnimatorProperty::Alpha) {
        group = cache.group.Get();
        if (!group) group = target.GetComponent<CanvasGroup>();
    }
    float before = 0.0f;
    switch (property) {
        case AnimatorProperty::Alpha:
            // An object without a CanvasGroup counts as fully opaque, so restoring it sets the
            // group added below to 1 and does not remove it.
            before = group ? group->Alpha() : 1.0f;
            break;
        case AnimatorProperty::ScaleX:
            before = target.LocalScale().x;
            break;
        case AnimatorProperty::ScaleY:
            before = target.LocalScale().y;
            break;
        case AnimatorProperty::PositionX:
            before = target.LocalPosition().x;
            break;
        case AnimatorProperty::PositionY:
            before = target.LocalPosition().y;
            break;
        case AnimatorProperty::Width:
            before = target.Size().x;
            break;
        case AnimatorProperty::Height:
            before = target.Size().y;
            break;
    }
    bool known = std::any_of(originals_.begin(), originals_.end(), [&](const Original& o) {
        return o.property == property && o.object.Get() == &target;
    });
    if (!known) originals_.push_back({target, property, before});

    switch (property) {
        case AnimatorProperty::Alpha:
            if (!group) group = &target.AddComponent<CanvasGroup>();
            cache.group = group;
            group->SetAlpha(value);
            break;
        case AnimatorProperty::ScaleX:
            // A track drives one axis, so the other is read back and kept, which lets X and Y
            // tracks run side by side.
            target.SetLocalScale({value, target.LocalScale().y});
            break;
        case AnimatorProperty::ScaleY:
            target.SetLocalScale({target.LocalScale().x, value});
            break;
        case AnimatorProperty::PositionX:
            target.SetLocalPosition({value, target.LocalPosition().y});
            break;
        case AnimatorProperty::PositionY:
            target.SetLocalPosition({target.LocalPosition().x, value});
            break;
        case AnimatorProperty::Width:
            target.SetSize({value, target.Size().y});
            break;
        case AnimatorProperty::Height:
            target.SetSize({target.Size().x, value});
            break;
    }
}

}  // namespace engine
