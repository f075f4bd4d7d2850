#pragma once
// Turns the latched pointer into UI events at frame step 1: a Button that was under the
// pointer when it went down and is still under it when it goes up is pressed, and a
// pointer down on an InputField focuses it. A pointer that goes down on a ScrollRect (a hit
// at or below its object) and then moves more than kDragThreshold drags that list instead,
// and the press it began is cancelled; the wheel scrolls the list under the pointer. The World owns
// one (World::Pointer()) and calls Process right after Input::Latch; driver scripts use the static
// helpers to find what can be pressed.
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
// subtree, and so does a RectMask whose rectangle does not hold the point. A hit goes to the
// nearest active and enabled Button at or above the hit object, so a button's label or icon presses
// it; the press itself checks interactable. Not supported: dragging anything but a ScrollRect,
// several pointers, hover, canvases sorted by order.
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Handle.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Vec2.h"

namespace engine {

class Input;
class SceneObject;
class World;

class PointerDispatcher {
public:
    // How far (world units) a held pointer moves before a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    struct ButtonEntry {
        Handle<Button> button;
        std::string path;   // "Dialog(Clone)/Box/BtnYes"
        std::string label;  // the first TextLabel in the button's subtree, or ""
        Vec2 center;        // world position of the button's object; of its visible part
                            // when a RectMask cuts it
        bool reachable;     // a tap at `center` would press this button
    };

    void Process(World& world);

    // The field the last pointer down focused, while it stays interactable.
    InputField* FocusedField() const;
    // The button a release would press: the pointer went down on it and no drag took over.
    Button* PendingPress() const { return pressed_.Get(); }
    // A held pointer is dragging a list (so no button under it looks pressed).
    bool Dragging() const { return dragging_ && dragged_.Get(); }

    static Graphic* Raycast(World& world, Vec2 point);
    // The button a tap at `point` would go to (it may be non-interactable), or none.
    static Button* ButtonAt(World& world, Vec2 point);
    // Every button that is active, enabled, interactable, not faded to alpha 0 and not
    // wholly clipped away by a RectMask, in draw order.
    static std::vector<ButtonEntry> InteractableButtons(World& world);

private:
    void Track(const Input& input);

    Handle<Button> pressed_;
    Handle<InputField> focused_;
    Handle<ScrollRect> dragged_;  // the list under the last pointer down
    bool dragging_ = false;
    Vec2 downAt_{};
};

}  // namespace engine
