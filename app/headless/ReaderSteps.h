#pragma once
// The driver steps of a reader's keys and mouse beyond the primary pointer:
//
//   key enter|space|escape   the key goes down for a frame, then up for a frame
//   hold-ctrl SECONDS        Control is held while that long passes, then let go
//   right-click              the secondary button, for a frame (and one more after it)
//
// They reach the World's Input as the desktop host's keys and mouse do, so the engine and the
// quick menu see them where they see a player's.
// Not supported: other keys, key repeat, chords.
#include "app/headless/DriverStepRegistry.h"

namespace app {

class ReaderSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
