#pragma once
// Fades and locks a whole subtree at once: its alpha multiplies every graphic below it,
// and it can make the buttons and fields below non-interactable or hide them from the
// pointer. Dialogs fade out by animating this alpha.
//
//   auto& group = dialog.AddComponent<engine::CanvasGroup>();
//   group.SetAlpha(0.5f);                 // everything in the dialog at half opacity
//   group.SetBlocksRaycasts(false);       // taps fall through to what is below
//
// Groups nest: alphas multiply, and one non-interactable or non-blocking group anywhere
// above an object is enough. A disabled group has no effect. Alpha 0 also hides the
// subtree from the pointer. Not supported: ignoring the groups above (every group counts).
#include "platform/engine/Component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    // Clamped to 0..1; NaN is ignored.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    // Over `object` and its ancestors, counting only enabled groups.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    // False when a group at or above `object` blocks no raycasts or has alpha 0.
    static bool AllowsRaycasts(const SceneObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
