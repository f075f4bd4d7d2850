/*
 * Replaces a World's wall clock for the life of a scope and puts the earlier one back at its end.
 * The clock is held by pointer, so it must outlive the scope.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

ScopedWallClock::ScopedWallClock(World& world, const WallClock& clock)
    : world_(world), clock_(&clock), previous_(world.GetWallClock()) {
    world_.SetWallClock(clock_);
}

ScopedWallClock::~ScopedWallClock() {
    // Restoring here would overwrite a clock that someone else installed.
    if (world_.GetWallClock() != clock_) {
        std::fputs(
            "engine: a ScopedWallClock ended while its World reads another clock; end "
            "ScopedWallClocks in the reverse order of their making and do not SetWallClock "
            "under one\n",
            stderr);
        std::abort();
    }
    world_.SetWallClock(previous_);
}

}  // namespace engine
