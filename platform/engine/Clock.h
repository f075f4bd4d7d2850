#pragma once
// The two clocks the host supplies. The frame clock counts seconds since start and the
// delta of the current frame; it drives timers, routines and throttling. The wall clock
// gives the local date-time for stamps, the stamina clock and "today".
//
// The desktop host reads the system clocks; the virtual host of the tests steps fixed frames
// and moves the wall clock by any amount (see VirtualHost).
#include <cstdint>

#include "platform/engine/DateTime.h"

namespace engine {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime Now() const = 0;
};

// Plain frame-clock readings, advanced by the World at the start of each frame.
struct FrameClock {
    double seconds = 0.0;  // since the world started, paused time excluded
    double delta = 0.0;    // of the current frame
    int64_t frame = 0;     // frames begun so far
};

}  // namespace engine
