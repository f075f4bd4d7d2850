#pragma once
// Turns the window's SDL events into what the World understands: the left mouse button as
// the primary pointer (window points → drawable pixels → world through the main Camera),
// the wheel (notches, at the mouse), committed IME text, backspace and enter for the focused
// InputField, minimise and focus loss into the pause hook, and the close button into a quit
// request.
//
//   app::DesktopEvents events(world);
//   events.SetWindowSize({720, 1280}, {1440, 2560});   // points, and pixels on high DPI
//   while (SDL_PollEvent(&e)) events.Handle(e);
//   if (events.QuitRequested()) ...
//   if (events.TextTarget()) SDL_StartTextInput();
//
// Typed text reaches the field at frame step 1 (World::PostUiEvent), after the pointer that
// focused it. Enter ends typing into that field until the next click; while the IME is
// composing, backspace and enter are the IME's. A pointer held when the window loses focus
// is let go far outside the screen, so that press presses nothing. The pause hook runs
// while the window is minimised, hidden or without focus, once per change.
// Not supported: touch events (SDL's mouse emulation stands in), other mouse buttons, the
// wheel's sideways turns, hover, keyboard navigation, showing the composition inside the
// field.
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Vec2.h"

union SDL_Event;

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace app {

class DesktopEvents {
public:
    explicit DesktopEvents(engine::World& world);

    // The window's size in points and its drawable size in pixels; the renderer draws at
    // the drawable size, and the main Camera's viewport follows it.
    void SetWindowSize(engine::Vec2 points, engine::Vec2 pixels);
    engine::Vec2 DrawableSize() const { return pixels_; }
    // Gives the main Camera the drawable size as its viewport; null when there is none.
    engine::Camera* SyncCamera();

    void Handle(const SDL_Event& event);

    // A window point (SDL's mouse coordinates) in world units, and back.
    engine::Vec2 ToWorld(engine::Vec2 windowPoint);
    engine::Vec2 ToWindow(engine::Vec2 worldPoint);

    bool QuitRequested() const { return quit_; }
    bool Paused() const { return paused_; }
    // True once after the window was exposed or resized (a paused window still redraws).
    bool TakeRedraw();
    // The field typing goes to: the focused one, unless enter ended typing into it.
    engine::InputField* TextTarget() const;
    // The IME's text being composed (not yet in the field); empty when none.
    const std::string& Composition() const { return composition_; }

private:
    void FeedPointer(bool held, engine::Vec2 windowPoint);
    void ReleasePointerAway();
    void UpdatePause();

    engine::World& world_;
    engine::Vec2 points_;
    engine::Vec2 pixels_;
    bool held_ = false;
    bool quit_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool paused_ = false;
    bool redraw_ = false;
    std::string composition_;
    engine::Handle<engine::InputField> dismissed_;
};

}  // namespace app
