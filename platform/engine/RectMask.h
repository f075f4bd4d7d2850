#pragma once
// Clips everything below its object to the object's rectangle (its WorldRect): what lies
// outside is neither drawn nor hit by the pointer. A scroll list's viewport carries one.
//
//   SceneObject& viewport = list.CreateChild("Viewport");
//   viewport.SetSize({600, 800});
//   viewport.AddComponent<engine::RectMask>();   // cells scrolled out of it vanish
//
// Masks nest: an object is clipped to the intersection of every enabled mask at or above
// it. A disabled mask clips nothing. Hosts draw only the clipped part of each graphic. Below
// a mask, an object that has a size and lies wholly outside the clip is skipped together
// with its subtree, by the renderer and by hit tests alike, so a list of thousands of cells
// costs about what its visible cells cost; a child sticking out of such a parent into the
// clip is therefore neither drawn nor hit.
// Not supported: soft edges, masks shaped by a picture, rotated rectangles.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

class SceneObject;

class RectMask : public Component {
public:
    // True when `object` carries an enabled mask that is not being destroyed.
    static bool Clips(const SceneObject& object);
    // The intersection of the enabled masks at or above `object`, in world space; none when
    // nothing clips it. An empty rectangle (width or height 0) when the masks do not meet.
    static std::optional<Rect> ClipOf(const SceneObject& object);
    // The middle of the part of `object`'s rectangle that its masks leave visible: its
    // position when nothing clips it, none when it is wholly clipped away.
    static std::optional<Vec2> VisibleCentre(const SceneObject& object);
    static Rect Intersect(const Rect& a, const Rect& b);
};

}  // namespace engine
