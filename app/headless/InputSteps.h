#pragma once
// The driver steps of input, the player's and the advert network's:
//
//   tap TEXT            presses the one visible, interactable button whose label or object
//                       name is TEXT (or, while a selection shows, the choice of that text)
//   tap-path PATH       the same for the button at an object path
//   type NAME TEXT      taps the input field NAME to focus it and types TEXT
//   touch [X Y]         the pointer down at the centre of the screen (or at X Y, reference-
//                       screen pixels from the centre, y up) for a frame, then up
//   ad OUTCOME          the outcome of the next rewarded advert request;
//   ad interstitial OUTCOME                  of the next interstitial one
//
// Presses go through the pointer as a player's would: down at the button's centre (of the
// part a RectMask leaves visible; mapped through the main Camera of the 720 × 1280
// viewport) for a frame, then up for a frame, so whatever lies in front takes the press. PressAt
// and Touch serve the random walk too. Not supported: several pointers, a press held longer than a
// frame (PointerSteps drags).
#include <string>

#include "app/headless/DriverStepRegistry.h"
#include "platform/engine/Vec2.h"

namespace engine {
class Button;
}

namespace app {

class InputSteps {
public:
    static void Register(DriverStepRegistry& registry);

    // Fails, naming what took the press, when it did not reach `button`.
    static DriverStepResult PressAt(DriverStepContext& c, engine::Button& button,
                                    const std::string& what);
    static void Touch(DriverStepContext& c);
    // Down at `at` (world coordinates) for one frame, then up for one frame.
    static void TouchAt(DriverStepContext& c, engine::Vec2 at);
};

}  // namespace app
