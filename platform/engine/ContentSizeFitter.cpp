/*
 * Sizes an object to what its layout group prefers. While enabled it is listed in the World's
 * layout pass; the setters only store values, which the next Settle reads.
 */
#include "platform/engine/ContentSizeFitter.h"

#include <algorithm>

#include "platform/engine/LayoutGroup.h"
#include "platform/engine/LayoutPass.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(Fit fit) {
    horizontal_ = fit;
}

void ContentSizeFitter::SetVerticalFit(Fit fit) {
    vertical_ = fit;
}

void ContentSizeFitter::SetPivot(Vec2 pivot) {
    pivot_ = {std::clamp(pivot.x, 0.0f, 1.0f), std::clamp(pivot.y, 0.0f, 1.0f)};
}

void ContentSizeFitter::OnEnable() {
    GetWorld().Layout().Add(*this);
}

void ContentSizeFitter::OnDisable() {
    GetWorld().Layout().Remove(*this);
}

void ContentSizeFitter::Settle() {
    const LayoutGroup* group = nullptr;
    // The first active group decides; later ones are ignored.
    for (const LayoutGroup* g : Owner().GetComponents<LayoutGroup>())
        if (g->IsActiveAndEnabled()) {
            group = g;
            break;
        }
    if (!group) return;
    SceneObject& o = Owner();
    const Vec2 before = o.Size();
    const Vec2 preferred = group->PreferredSize();
    const Vec2 after = {horizontal_ == Fit::PreferredSize ? preferred.x : before.x,
                        vertical_ == Fit::PreferredSize ? preferred.y : before.y};
    if (after == before) return;
    const Vec2 scale = o.LocalScale();
    // LocalPosition is treated as the rectangle's centre, so it shifts to hold the pivot point
    // still. With pivot y 1, scale 1 and height growing from 100 to 160, y moves by 0.5 * -60 =
    // -30, and the top edge stays 50 above the old centre.
    const Vec2 kept = {pivot_.x - 0.5f, pivot_.y - 0.5f};
    o.SetLocalPosition(o.LocalPosition() + kept * (before - after) * scale);
    o.SetSize(after);
}

}  // namespace engine
