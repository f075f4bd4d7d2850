#pragma once
// The driver steps that write what the game shows:
//
//   dump                 the open screens, the place in the story, the page, the visible
//                        buttons and texts, and every parameter, as "dump: ..." lines
//   screenshot FILE.png  draws the frame at 720 × 1280 into FILE.png
//   echo TEXT            writes TEXT (the words joined by single spaces)
//
// Not supported: other picture formats or sizes.
namespace app {

class DriverStepRegistry;

class OutputSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
