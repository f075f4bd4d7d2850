#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Time.h"

using namespace engine;

namespace {

class SetClock final : public WallClock {
public:
    explicit SetClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }

private:
    DateTime now_;
};

TEST(ScopedWallClock, InnermostLiveScopeWins) {
    SetClock a(DateTime::FromParts(2026, 1, 1));
    SetClock b(DateTime::FromParts(2026, 2, 2));
    const WallClock* outside = ScopedWallClock::Current();
    {
        ScopedWallClock outer(a);
        EXPECT_EQ(ScopedWallClock::Current(), &a);
        {
            ScopedWallClock inner(b);
            EXPECT_EQ(ScopedWallClock::Current(), &b);
        }
        EXPECT_EQ(ScopedWallClock::Current(), &a);
    }
    EXPECT_EQ(ScopedWallClock::Current(), outside);
}

TEST(ScopedWallClock, OutOfOrderEndKeepsTheOthers) {
    SetClock a(DateTime::FromParts(2026, 1, 1));
    SetClock b(DateTime::FromParts(2026, 2, 2));
    auto outer = std::make_unique<ScopedWallClock>(a);
    ScopedWallClock inner(b);
    outer.reset();
    EXPECT_EQ(ScopedWallClock::Current(), &b);
}

TEST(ScopedWallClock, TimeNowReadsTheInnermostScope) {
    SetClock a(DateTime::FromParts(2026, 1, 1, 23, 30, 0));
    ScopedWallClock scope(a);
    EXPECT_EQ(Time::Now(), DateTime::FromParts(2026, 1, 1, 23, 30, 0));
    EXPECT_EQ(Time::Today(), DateTime::FromParts(2026, 1, 1));
}

}  // namespace
