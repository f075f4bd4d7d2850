#pragma once
// A host on virtual time for tests and headless runs: fixed frames (60 per second by
// default), a wall clock that moves with the frames and can be set or moved by any amount.
//
//   engine::VirtualHost host(engine::DateTime::FromParts(2026, 12, 23, 12, 0, 0));
//   host.Step();                        // one frame; frame clock and wall clock +1/60 s
//   host.RunSeconds(1800);              // thirty minutes of frames
//   host.Pause(3600);                   // an hour in the background: pause hooks, no frames
//   host.Wall().Advance(TimeSpan::FromHours(5));   // the wall clock jumps, frames do not
#include <cstdint>

#include "platform/engine/Clock.h"
#include "platform/engine/World.h"

namespace engine {

class VirtualWallClock final : public WallClock {
public:
    explicit VirtualWallClock(DateTime start) : base_(start) {}
    DateTime Now() const override;
    void Set(DateTime now);
    void Advance(TimeSpan span);
    // Moves by a number of frames at `fps` without rounding drift.
    void AdvanceFrames(int64_t frames, double fps);

private:
    DateTime base_;
    int64_t frames_ = 0;
    double fps_ = 60.0;
};

class VirtualHost {
public:
    explicit VirtualHost(DateTime start = DateTime::FromParts(2026, 1, 1, 9, 0, 0),
                         double fps = 60.0);

    World& GetWorld() { return world_; }
    VirtualWallClock& Wall() { return wall_; }
    double FrameSeconds() const { return 1.0 / fps_; }

    void Step(int frames = 1);
    // Runs whole frames until at least `seconds` of frame time have passed.
    void RunSeconds(double seconds);
    // Background: the pause hooks run, the wall clock moves on, no frame runs.
    void Pause(double seconds);

private:
    double fps_;
    VirtualWallClock wall_;
    World world_;
};

}  // namespace engine
