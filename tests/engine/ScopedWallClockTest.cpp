/*
 * Tests replacing a World's wall clock for the length of a scope. Time::Now reads the clock of the
 * current World; a ScopedWallClock puts another in its place and restores the previous one when it
 * ends, so scopes nest and must end in reverse order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// A clock that stands still, so times can be compared for equality.
class SetClock final : public WallClock {
public:
    explicit SetClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }

private:
    DateTime now_;
};

TEST(ScopedWallClock, InnermostScopeWinsAndTheWorldsClockComesBack) {
    SetClock own(DateTime::FromParts(2025, 5, 5));
    SetClock a(DateTime::FromParts(2026, 1, 1, 23, 30, 0));
    SetClock b(DateTime::FromParts(2026, 2, 2));
    World world(&own);
    {
        ScopedWallClock outer(world, a);
        EXPECT_EQ(Time::Now(), a.Now());
        // Today drops the time of day: 23:30 on January 1 gives midnight of that date.
        EXPECT_EQ(Time::Today(), DateTime::FromParts(2026, 1, 1));
        {
            ScopedWallClock inner(world, b);
            EXPECT_EQ(Time::Now(), b.Now());
        }
        EXPECT_EQ(Time::Now(), a.Now());
    }
    EXPECT_EQ(Time::Now(), own.Now());
}

TEST(ScopedWallClock, AnotherWorldKeepsItsOwnClock) {
    SetClock a(DateTime::FromParts(2026, 1, 1));
    SetClock b(DateTime::FromParts(2026, 2, 2));
    World first(&a);
    // The World made last becomes the current one that Time reads.
    World second;
    ScopedWallClock scope(second, b);
    EXPECT_EQ(first.Now(), a.Now());
    EXPECT_EQ(Time::Now(), b.Now());  // the second World is the current one
}

TEST(ScopedWallClockDeathTest, EndedOutOfOrderAbortsNamingTheFix) {
    // The threadsafe style runs the test again in a fresh process instead of only forking this
    // one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // outer is held by a unique_ptr so that reset can end it while inner is still in force, which
    // must abort with this message.
    EXPECT_DEATH(
        {
            SetClock a(DateTime::FromParts(2026, 1, 1));
            SetClock b(DateTime::FromParts(2026, 2, 2));
            World world;
            auto outer = std::make_unique<ScopedWallClock>(world, a);
            ScopedWallClock inner(world, b);
            outer.reset();
        },
        "reverse order of their making");
}

}  // namespace
