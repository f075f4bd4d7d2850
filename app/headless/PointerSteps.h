#pragma once
// The driver steps that move the pointer rather than tap it:
//
//   drag PATH DX DY [FRAMES]   the pointer goes down on the object at PATH (the middle of
//                              its visible part), moves by DX, DY pixels of the 720 × 1280
//                              viewport (x right, y down, as in a screenshot) in FRAMES equal
//                              steps, one a frame (default 10), and is let go at the end
//   wheel PATH NOTCHES         the mouse wheel turns by NOTCHES (positive: away from the
//                              player, toward the top of a list) over that object, one frame
//
// Both go through Input and PointerDispatcher as a host's pointer would, so whatever lies in
// front of the object takes them. A list keeps gliding after a drag: the frames after it are
// the script's to run. Not supported: curved paths, several pointers, holding still.
#include "app/headless/DriverStepRegistry.h"

namespace app {

class PointerSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
