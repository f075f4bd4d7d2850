#include "platform/engine/Input.h"

#include <cmath>

namespace engine {

void Input::Feed(bool held, Vec2 position) {
    if (!held && rawHeld_ && !held_) rawTapped_ = true;  // released before a frame saw it
    rawHeld_ = held;
    rawPosition_ = position;
}

void Input::FeedTap(Vec2 position) {
    rawTapped_ = true;
    rawPosition_ = position;
}

void Input::FeedWheel(float notches, Vec2 position) {
    if (!std::isfinite(notches)) return;
    rawWheel_ += notches;
    rawWheelPosition_ = position;
}

void Input::Latch() {
    bool wasHeld = held_;
    // A whole tap between two frames is seen as held for one frame, released the next.
    held_ = rawHeld_ || rawTapped_;
    rawTapped_ = false;
    down_ = held_ && !wasHeld;
    up_ = !held_ && wasHeld;
    position_ = rawPosition_;
    wheel_ = rawWheel_;
    wheelPosition_ = rawWheelPosition_;
    rawWheel_ = 0.0f;
}

}  // namespace engine
