#pragma once
// What the player sees, as the driver steps look at it: the viewport that taps and
// screenshots go through (720 × 1280, through the main Camera), the buttons and choices that
// can be pressed, and the texts that show.
//
//   engine::Vec2 at = DriverView::ThroughCamera(world, button.Owner().WorldPosition());
//   message += "; visible: " + DriverView::Buttons(world, session);
//
// A visible text is the text of an enabled label on an active object whose colour is not
// fully transparent. Not supported: other viewport sizes, several cameras.
#include <string>
#include <vector>

#include "platform/engine/Vec2.h"

namespace engine {
class World;
}

namespace app {

class GameSession;

class DriverView {
public:
    static constexpr engine::Vec2 kViewport{720.0f, 1280.0f};

    // The viewport point of a world point, and back, through the main Camera: the mapping a
    // host's pointer goes through.
    static engine::Vec2 ThroughCamera(engine::World& world, engine::Vec2 point);
    // A world point as a pixel of the viewport (y down), and back.
    static engine::Vec2 ToViewport(engine::World& world, engine::Vec2 point);
    static engine::Vec2 FromViewport(engine::World& world, engine::Vec2 pixel);
    // The middle of the screen, in world coordinates.
    static engine::Vec2 Centre(engine::World& world);
    // "[LABEL] PATH, ..., choice [TEXT]", or "none".
    static std::string Buttons(engine::World& world, GameSession& session);
    static std::vector<std::string> Texts(engine::World& world);
};

}  // namespace app
