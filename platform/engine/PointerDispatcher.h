#pragma once
// Turns the latched pointer into UI events at frame step 1: a Button that was under the
// pointer when it went down and is still under it when it goes up is pressed, and a
// pointer down on an InputField focuses it. The World owns one (World::Pointer()) and calls
// Process right after Input::Latch; driver scripts use the static helpers to find what
// can be pressed.
//
//   for (auto& b : PointerDispatcher::InteractableButtons(world))
//       if (b.label == "はい") world.GetInput().FeedTap(b.center);
//   if (InputField* field = world.Pointer().FocusedField()) field->Type(typed);
//   Graphic* top = PointerDispatcher::Raycast(world, {0, 120});
//
// Hits: the raycast-target graphics (enabled, on active objects not being destroyed) whose
// object's WorldRect holds the point; the topmost is the last in draw order, which is
// depth-first tree order over the roots of the loaded scenes in load order, the
// survivors' scene last. A CanvasGroup that blocks no raycasts or has alpha 0 hides its
// subtree. A hit goes to the nearest active and enabled Button at or above the hit
// object, so a button's label or icon presses it; the press itself checks interactable.
// Not supported: dragging, scrolling, several pointers, hover, canvases sorted by order.
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Handle.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Vec2.h"

namespace engine {

class SceneObject;
class World;

class PointerDispatcher {
public:
    struct ButtonEntry {
        Handle<Button> button;
        std::string path;   // "Dialog(Clone)/Box/BtnYes"
        std::string label;  // the first TextLabel in the button's subtree, or ""
        Vec2 center;        // world position of the button's object
        bool reachable;     // a tap at `center` would press this button
    };

    void Process(World& world);

    // The field the last pointer down focused, while it stays interactable.
    InputField* FocusedField() const;

    static Graphic* Raycast(World& world, Vec2 point);
    // The button a tap at `point` would go to (it may be non-interactable), or none.
    static Button* ButtonAt(World& world, Vec2 point);
    // Every button that is active, enabled, interactable and not faded to alpha 0, in
    // draw order.
    static std::vector<ButtonEntry> InteractableButtons(World& world);

private:
    Handle<Button> pressed_;
    Handle<InputField> focused_;
};

}  // namespace engine
