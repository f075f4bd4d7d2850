#pragma once
// The primary pointer (the finger on a phone, the left mouse button on the desktop), the
// secondary tap (the right mouse button) and the few keys a reader uses (a phone has
// none of them; its back button stands for Escape).
//
// The host reports the raw state whenever it knows it (Feed, FeedKey); step 1 of the frame
// latches it, so "went down this frame" holds for exactly one frame even when the press and
// the release both happen between two frames. The mouse wheel is summed between two frames
// and seen for one.
#include <array>
#include <cstddef>

#include "platform/engine/Vec2.h"

namespace engine {

enum class Key { Return, Space, Escape, Control };

class Input {
public:
    // Host side: the pointer is now held (or not) at `position` (world coordinates).
    void Feed(bool held, Vec2 position);
    // Host side: a press and release that both fell between two frames.
    void FeedTap(Vec2 position);
    // Host side: a key is now held (or not).
    void FeedKey(Key key, bool held);
    // Host side: the secondary button was pressed.
    void FeedSecondaryTap();
    // Host side: the wheel turned by `notches` (positive away from the player) with the
    // pointer at `position`; the pointer's own state is left alone.
    void FeedWheel(float notches, Vec2 position);
    void Latch();  // step 1

    bool PointerDown() const { return down_; }  // went down this frame
    bool PointerHeld() const { return held_; }
    bool PointerUp() const { return up_; }  // went up this frame
    Vec2 PointerPosition() const { return position_; }
    bool KeyDown(Key key) const { return keys_[Index(key)].down; }  // went down this frame
    bool KeyHeld(Key key) const { return keys_[Index(key)].held; }
    bool SecondaryDown() const { return secondaryDown_; }  // pressed this frame
    float WheelNotches() const { return wheel_; }  // turned this frame
    Vec2 WheelPosition() const { return wheelPosition_; }

private:
    struct KeyState {
        bool rawHeld = false;
        bool rawPressed = false;  // went down since the last latch
        bool held = false;
        bool down = false;
    };
    static constexpr size_t Index(Key key) { return static_cast<size_t>(key); }

    std::array<KeyState, 4> keys_{};
    bool rawSecondary_ = false;
    bool secondaryDown_ = false;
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
