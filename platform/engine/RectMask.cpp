/*
 * Finds what the masks leave visible of an object: a walk up its parents intersects the mask
 * rectangles, and the resulting clip then cuts the object's own rectangle.
 */
#include "platform/engine/RectMask.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace engine {

bool RectMask::Clips(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* m = dynamic_cast<const RectMask*>(c.get());
            m && m->Enabled() && !m->IsDestroying())
            return true;
    return false;
}

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    float left = std::max(a.x, b.x);
    float bottom = std::max(a.y, b.y);
    float right = std::min(a.x + a.width, b.x + b.width);
    float top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet would get a negative size: spans 0..10 and 20..30 give left 20,
    // right 10, and so width 0.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

std::optional<Rect> RectMask::ClipOf(const SceneObject& object) {
    std::optional<Rect> clip;
    // The clip stays unset until the first mask is met, which keeps "no mask" apart from "masks
    // that leave nothing".
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Clips(*o)) clip = clip ? Intersect(*clip, o->WorldRect()) : o->WorldRect();
    return clip;
}

std::optional<Vec2> RectMask::VisibleCentre(const SceneObject& object) {
    std::optional<Rect> clip = ClipOf(object);
    if (!clip) return object.WorldPosition();
    Rect own = object.WorldRect();
    // An object without a size is a point: visible when the clip holds it.
    if (own.width <= 0 || own.height <= 0) {
        Vec2 p = object.WorldPosition();
        if (clip->Contains(p)) return p;
        return std::nullopt;
    }
    Rect seen = Intersect(own, *clip);
    if (seen.width <= 0 || seen.height <= 0) return std::nullopt;
    // An object spanning 0..100 under a clip of 60..200 shows 60..100, so x is 80.
    return Vec2{seen.x + seen.width / 2, seen.y + seen.height / 2};
}

}  // namespace engine
