/*
 * Checks how pointer samples become per-frame states. Feed and FeedTap hand in samples, and each
 * Latch moves on one frame, after which the flags are read. A press counts as held in its own
 * frame, and a release does not.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Input;

struct Frame {
    bool down, held, up;
};

// Latches before reading, so entry 0 is the first frame to see what was fed.
std::vector<Frame> LatchFrames(Input& in, int frames) {
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
        in.Latch();
        out.push_back({in.PointerDown(), in.PointerHeld(), in.PointerUp()});
    }
    return out;
}

bool operator==(const Frame& a, const Frame& b) {
    return a.down == b.down && a.held == b.held && a.up == b.up;
}

TEST(Input, DownAndUpHoldForExactlyOneFrame) {
    Input in;
    in.Feed(true, {10, 20});
    auto frames = LatchFrames(in, 2);
    EXPECT_TRUE(frames[0] == (Frame{true, true, false}));
    EXPECT_TRUE(frames[1] == (Frame{false, true, false}));
    EXPECT_EQ(in.PointerPosition(), (engine::Vec2{10, 20}));
    in.Feed(false, {10, 20});
    frames = LatchFrames(in, 2);
    EXPECT_TRUE(frames[0] == (Frame{false, false, true}));
    EXPECT_TRUE(frames[1] == (Frame{false, false, false}));
}

TEST(Input, ATapBetweenTwoFramesIsNotLost) {
    Input in;
    in.Feed(true, {5, 5});
    in.Feed(false, {5, 5});  // pressed and released before any frame saw it
    // The press and the release may not share a frame: the release waits for the second Latch.
    auto frames = LatchFrames(in, 3);
    EXPECT_TRUE(frames[0] == (Frame{true, true, false}));
    EXPECT_TRUE(frames[1] == (Frame{false, false, true}));
    EXPECT_TRUE(frames[2] == (Frame{false, false, false}));

    in.FeedTap({7, 7});
    frames = LatchFrames(in, 2);
    EXPECT_TRUE(frames[0] == (Frame{true, true, false}));
    EXPECT_TRUE(frames[1] == (Frame{false, false, true}));
}

}  // namespace
