/*
 * Walks the live scene tree in draw order to find what lies under a point, and turns each frame's
 * pointer state into presses, focus, list drags and wheel scrolls. Process handles held, up, down
 * and wheel in that order. A pointer down arms the button, field and list under it, Track may turn
 * the press into a drag in a later call, and the release consumes what is left.
 */
#include "platform/engine/PointerDispatcher.h"

#include <optional>
#include <utility>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

// One blocking group is enough, and a disabled group has no say. The caller skips the whole
// subtree on true, so parents need no check here.
bool HidesFromRaycasts(const SceneObject& object) {
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>())
        if (g->Enabled() && (!g->BlocksRaycasts() || g->Alpha() <= 0.0f)) return true;
    return false;
}

// Written as a negation so that a NaN size counts as empty too.
bool Empty(const Rect& r) {
    return !(r.width > 0 && r.height > 0);
}

template <typename F>
void Walk(SceneObject& object, F& visit, std::optional<Rect> clip) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    // Below a mask a sized object wholly outside the clip goes with its subtree, as the
    // renderer culls it: a long list's far cells cost nothing.
    if (clip && object.Size().x != 0 && object.Size().y != 0 &&
        Empty(RectMask::Intersect(*clip, object.WorldRect())))
        return;
    // The visitor runs before the children, which is what makes a parent draw, and be hit, beneath
    // them.
    if (!visit(object)) return;
    // The clip narrows for the children only; it is passed by value, so siblings of the mask keep
    // the outer one.
    if (RectMask::Clips(object))
        clip = clip ? RectMask::Intersect(*clip, object.WorldRect()) : object.WorldRect();
    for (const auto& child : object.Children()) Walk(*child, visit, clip);
}

// Visits every live object in draw order, but those the RectMasks cull; `visit` returns
// false to skip the subtree.
template <typename F>
void WalkDrawOrder(World& world, F visit) {
    for (const auto& scene : world.Scenes())
        for (const auto& root : scene->Roots()) Walk(*root, visit, std::nullopt);
    for (const auto& root : world.SurvivorScene().Roots()) Walk(*root, visit, std::nullopt);
}

// The nearest active and enabled T at or above `object`.
template <typename T>
T* HandlerFor(SceneObject& object) {
    // Starts at the object itself, and a disabled handler is passed over in favour of one further
    // up.
    for (SceneObject* o = &object; o; o = o->Parent())
        for (T* t : o->GetComponents<T>())
            if (t->IsActiveAndEnabled()) return t;
    return nullptr;
}

}  // namespace

Graphic* PointerDispatcher::Raycast(World& world, Vec2 point) {
    Graphic* top = nullptr;
    WalkDrawOrder(world, [&](SceneObject& o) {
        if (RectMask::Clips(o) && !o.WorldRect().Contains(point)) return false;
        if (HidesFromRaycasts(o)) return false;
        // Later visits are drawn on top, so each match simply overwrites the one before.
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->Enabled() && g->RaycastTarget() && o.WorldRect().Contains(point)) top = g;
        return true;
    });
    return top;
}

Button* PointerDispatcher::ButtonAt(World& world, Vec2 point) {
    Graphic* hit = Raycast(world, point);
    return hit ? HandlerFor<Button>(hit->Owner()) : nullptr;
}

std::vector<PointerDispatcher::ButtonEntry> PointerDispatcher::InteractableButtons(World& world) {
    // Gathered first, then tested: ButtonAt walks the tree again for each button, so the cost
    // grows with buttons times objects.
    std::vector<std::pair<Button*, Vec2>> found;
    WalkDrawOrder(world, [&](SceneObject& o) {
        for (Button* b : o.GetComponents<Button>())
            if (b->IsInteractable() && CanvasGroup::EffectiveAlpha(o) > 0.0f)
                if (std::optional<Vec2> centre = RectMask::VisibleCentre(o))
                    found.emplace_back(b, *centre);
        return true;
    });
    std::vector<ButtonEntry> out;
    for (auto [b, center] : found) {
        SceneObject& o = b->Owner();
        std::string label;
        for (TextLabel* t : o.GetComponentsInChildren<TextLabel>())
            if (t->Enabled()) {
                label = t->Text();
                break;
            }
        // False when something else covers the centre, or when the button has no raycast target
        // there.
        out.push_back({b, o.Path(), std::move(label), center, ButtonAt(world, center) == b});
    }
    return out;
}

InputField* PointerDispatcher::FocusedField() const {
    InputField* f = focused_.Get();
    return f && f->IsInteractable() ? f : nullptr;
}

void PointerDispatcher::Track(const Input& input) {
    ScrollRect* list = dragged_.Get();
    // A list that was disabled or destroyed mid-drag ends the drag without an EndDrag call.
    if (list && !list->IsActiveAndEnabled()) list = nullptr;
    if (!list) {
        dragging_ = false;
        return;
    }
    Vec2 at = input.PointerPosition();
    // Strictly more than the threshold: from (0, 0), a move to (6, 8) has length 10 and is still a
    // press, while (6, 9) starts a drag.
    if (!dragging_ && (at - downAt_).Length() > kDragThreshold) {
        dragging_ = true;
        pressed_.Reset();
        // Begins at the original down point, and the Drag below follows in the same call, so the
        // distance spent reaching the threshold is not lost.
        list->BeginDrag(downAt_);
    }
    if (dragging_) list->Drag(at);
}

void PointerDispatcher::Process(World& world) {
    const Input& input = world.GetInput();
    if (input.PointerHeld()) Track(input);
    // Up precedes down, so when one frame holds both, the release settles the old press before the
    // new one overwrites its state.
    if (input.PointerUp()) {
        ScrollRect* list = dragged_.Get();
        if (list && dragging_) list->EndDrag();
        // A release far from where the pointer went down on a list is the end of a flick,
        // never a press; the list does not follow it (a host lets go far away on focus loss).
        if (list && (input.PointerPosition() - downAt_).Length() > kDragThreshold) pressed_.Reset();
        dragged_.Reset();
        dragging_ = false;
        Button* pressed = pressed_.Get();
        // Cleared before Press, so code run by the button finds no pending press.
        pressed_.Reset();
        if (pressed && ButtonAt(world, input.PointerPosition()) == pressed) pressed->Press();
    }
    if (input.PointerDown()) {
        // One hit feeds all three searches, so a button inside a list arms both the press and a
        // possible drag. A down that finds no field clears the focus.
        Graphic* hit = Raycast(world, input.PointerPosition());
        Button* button = hit ? HandlerFor<Button>(hit->Owner()) : nullptr;
        pressed_ = button && button->IsInteractable() ? button : nullptr;
        InputField* field = hit ? HandlerFor<InputField>(hit->Owner()) : nullptr;
        focused_ = field && field->IsInteractable() ? field : nullptr;
        dragged_ = hit ? HandlerFor<ScrollRect>(hit->Owner()) : nullptr;
        dragging_ = false;
        downAt_ = input.PointerPosition();
    }
    if (input.WheelNotches() != 0.0f)
        if (Graphic* hit = Raycast(world, input.WheelPosition()))
            if (ScrollRect* list = HandlerFor<ScrollRect>(hit->Owner()))
                list->Wheel(input.WheelNotches());
}

}  // namespace engine
