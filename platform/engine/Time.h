#pragma once
// Read-only access to the clocks of the current World, for code that has no World at hand
// (helpers, commands). Without a current World, Now() reads the system's local time and the
// frame clock reads zero.
#include "platform/engine/Clock.h"

namespace engine {

class World;

class Time {
public:
    static DateTime Now();      // local wall-clock time
    static DateTime Today();    // Now() at 00:00:00
    static double Seconds();    // frame clock
    static double DeltaTime();  // frame clock delta
    static int64_t FrameCount();
};

// Gives a World another wall clock while it lives, and the one before back after. Scopes of
// one World nest strictly (ending one out of order aborts, naming the fix). Main thread only;
// the clock must outlive the scope.
//
//   engine::ScopedWallClock scope(world, testClock);  // any WallClock the test sets
//   Time::Now();                                       // testClock.Now() while world is current
class ScopedWallClock {
public:
    ScopedWallClock(World& world, const WallClock& clock);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

private:
    World& world_;
    const WallClock* clock_;
    const WallClock* previous_;
};

// The system's local time (desktop host, and Time::Now() outside a World).
class SystemWallClock final : public WallClock {
public:
    DateTime Now() const override;
};

}  // namespace engine
