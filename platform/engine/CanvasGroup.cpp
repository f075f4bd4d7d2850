/*
 * Answers each query by one shared walk from an object up through its ancestors, stopped once the
 * outcome can no longer change.
 */
#include "platform/engine/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace engine {
namespace {

template <typename F>
void ForEachEnabledGroup(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled() && !f(*g)) return;
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // std::clamp would pass NaN through, and it would then spread into every product below this
    // group.
    if (std::isnan(alpha)) return;
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    ForEachEnabledGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha_;
        return a > 0.0f;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    // The assignment is also the callback's result, so the first refusing group ends the walk with
    // ok false; without enabled groups ok stays true.
    ForEachEnabledGroup(object, [&](const CanvasGroup& g) { return ok = g.interactable_; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    ForEachEnabledGroup(
        object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts_ && g.alpha_ > 0; });
    return ok;
}

}  // namespace engine
