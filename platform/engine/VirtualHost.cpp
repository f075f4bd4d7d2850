/*
 * Drives a World on computed time. The wall clock keeps a base and a frame count and turns them
 * into ticks only when read, so rounding errors do not add up.
 */
#include "platform/engine/VirtualHost.h"

#include <cmath>

namespace engine {

DateTime VirtualWallClock::Now() const {
    auto ticks = static_cast<int64_t>(
        std::llround(static_cast<double>(frames_) * TimeSpan::TicksPerSecond / fps_));
    return base_ + TimeSpan(ticks);
}

void VirtualWallClock::Set(DateTime now) {
    base_ = now;
    frames_ = 0;
}

void VirtualWallClock::Advance(TimeSpan span) {
    Set(Now() + span);
}

void VirtualWallClock::AdvanceFrames(int64_t frames, double fps) {
    if (fps != fps_) {
        // Folds the frames counted so far into the base at the old rate; otherwise the new rate
        // would rescale time already passed.
        Set(Now());
        fps_ = fps;
    }
    frames_ += frames;
}

VirtualHost::VirtualHost(DateTime start, double fps) : fps_(fps), wall_(start), world_(&wall_) {}

void VirtualHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The wall clock moves first, so code in the frame reads the time at the frame's end.
        wall_.AdvanceFrames(1, fps_);
        world_.RunFrame(1.0 / fps_);
    }
}

void VirtualHost::RunSeconds(double seconds) {
    // The tiny slack keeps 0.1 s from becoming 7 frames through rounding.
    Step(static_cast<int>(std::ceil(seconds * fps_ - 1e-6)));
}

void VirtualHost::Pause(double seconds) {
    world_.SetApplicationPause(true);
    // Moved between the two calls, so the resume hooks see the later time.
    wall_.Advance(TimeSpan::FromSeconds(seconds));
    world_.SetApplicationPause(false);
}

}  // namespace engine
