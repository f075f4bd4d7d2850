#pragma once
// Read-only access to the clocks of the running World, for code that has no World at hand
// (helpers, commands). Outside a World, Now() reads the system's local time and the frame
// clock reads zero.
#include "platform/engine/Clock.h"

namespace engine {

class Time {
public:
    static DateTime Now();      // local wall-clock time
    static DateTime Today();    // Now() at 00:00:00
    static double Seconds();    // frame clock
    static double DeltaTime();  // frame clock delta
    static int64_t FrameCount();
};

// For tests that have no World: while one lives, Time::Now() reads its clock before the
// World's and the system's. Scopes nest and the innermost wins; destroying them out of order
// is allowed. Main thread only; the clock must outlive the scope.
//
//   engine::ScopedWallClock scope(testClock);  // any WallClock the test sets
//   Time::Now();                                // testClock.Now()
class ScopedWallClock {
public:
    explicit ScopedWallClock(const WallClock& clock);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

    // The clock of the innermost live scope, or nullptr.
    static const WallClock* Current();

private:
    const WallClock* clock_;
};

// The system's local time (desktop host, and Time::Now() outside a World).
class SystemWallClock final : public WallClock {
public:
    DateTime Now() const override;
};

}  // namespace engine
