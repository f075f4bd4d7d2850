#pragma once
// The primary pointer (the finger on a phone, the left mouse button on the desktop).
//
// The host reports the raw state whenever it knows it (Feed); step 1 of the frame latches
// it, so "went down this frame" holds for exactly one frame even when the press and the
// release both happen between two frames. The mouse wheel is summed between two frames and
// seen for one.
#include "platform/engine/Vec2.h"

namespace engine {

class Input {
public:
    // Host side: the pointer is now held (or not) at `position` (world coordinates).
    void Feed(bool held, Vec2 position);
    // Host side: a press and release that both fell between two frames.
    void FeedTap(Vec2 position);
    // Host side: the wheel turned by `notches` (positive away from the player) with the
    // pointer at `position`; the pointer's own state is left alone.
    void FeedWheel(float notches, Vec2 position);
    void Latch();  // step 1

    bool PointerDown() const { return down_; }  // went down this frame
    bool PointerHeld() const { return held_; }
    bool PointerUp() const { return up_; }  // went up this frame
    Vec2 PointerPosition() const { return position_; }
    float WheelNotches() const { return wheel_; }  // turned this frame
    Vec2 WheelPosition() const { return wheelPosition_; }

private:
    bool rawHeld_ = false;
    bool rawTapped_ = false;
    Vec2 rawPosition_{};
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    Vec2 position_{};
    float rawWheel_ = 0.0f;
    Vec2 rawWheelPosition_{};
    float wheel_ = 0.0f;
    Vec2 wheelPosition_{};
};

}  // namespace engine
