#pragma once
// Plays an AnimatorController on its object: per layer the current state, its time, the
// transitions, and the property tracks that move, scale and fade the object and its
// children. It advances by the frame delta in its own Update (frame step 5).
//
//   animator.SetController(fadeController);
//   animator.SetTrigger("FadeOut");      // the next Update enters "FadeOut"
//   auto info = animator.GetCurrentStateInfo(0);
//   if (info.normalizedTime > 1.0f) Close();
//
// The default states' tracks are applied at time 0 as soon as the animator is enabled on an
// active object with a controller (and when a controller is set on such an animator), so
// the first frame drawn is at the first pose even for an object made during a frame's
// Update (a track's target that code adds only after that is posed by the first Update).
// Each Update, per layer: the state's time grows by the delta; its tracks are applied at
// that time (clamped to the length, or wrapped when the state loops); then at most one
// transition fires (any-state ones first, then the current state's, in authored order).
// Firing consumes the triggers it tested, enters the target state at time 0 and applies
// its tracks at once, so the source's final pose is set before the target takes over.
// An alpha track sets the alpha of a CanvasGroup on its target (added if missing); scale
// and position tracks set one axis of the target's local transform, width and height
// tracks one axis of its size.
// Normalised time is time in state / length; it keeps growing past 1 (its whole part
// counts the loops of a looping state). A trigger stays set until a transition uses it
// or ResetTrigger. Disabling the animator (or deactivating its object) returns it to the
// default states and default parameter values and puts every property it animated back
// as it was before, as the dialogs expect when shown again; so does a new controller.
// An unknown parameter name, a parameter of another type, or a layer that does not exist
// gives one error line per call.
// Not supported: speed, blending, root motion, animation events, exit time re-arming on
// every loop (an exit-time transition may fire any time after the first pass).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    // Enters every layer's default state at time 0 and sets the parameters to their
    // defaults. The same controller again changes nothing.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
    bool HasController() const { return controller_ != nullptr; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Empty (and an error line) without a controller or for a layer it does not have.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    int LayerCount() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Value {
        bool flag = false;  // triggers and bools
        int number = 0;
    };
    struct Target {
        Handle<SceneObject> object;
        Handle<CanvasGroup> group;
    };
    // A property as it was before the animator first wrote it, put back on restart.
    struct Original {
        Handle<SceneObject> object;
        AnimatorProperty property;
        float value;
    };
    struct LayerState {
        int state = 0;
        double time = 0.0;            // double: an idle loop may run for hours
        bool resolved = false;        // targets found for this entry into the state
        std::vector<Target> targets;  // one per track of the state
    };

    void Restart();
    void ApplyFirstPose();
    void Write(SceneObject& target, Target& cache, AnimatorProperty property, float value);
    void Enter(size_t layer, int state);
    void Apply(size_t layer, bool firstPose = false);
    int FindTransition(size_t layer) const;
    // Index of a parameter of `type`, or -1 after the error line.
    int Parameter(std::string_view name, AnimatorParameterType type, const char* call) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerState> layers_;
    std::vector<Original> originals_;
    bool live_ = false;  // between OnEnable and OnDisable
};

}  // namespace engine
