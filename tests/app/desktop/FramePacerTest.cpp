// The pacing arithmetic on made-up clock readings: no real time passes in these tests.
#include "app/desktop/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kPeriod = 1.0 / 60.0;

TEST(FramePacer, DeltasAndSleepsAlongATimeline) {
    struct Step {
        double begin;  // when the frame begins
        double delta;  // what the World is told
        double end;    // when the frame's work is done
        double sleep;  // until the next frame is due
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const double P = kPeriod;
    // Deltas run from begin to begin; sleeps run from a frame's end to the next due time. Woken
    // late: the second frame begins 2 ms late and reports P + 0.002, but the third is still due at
    // 2P, so the sleep from P + 0.003 is P - 0.003. After the stall the gap of 2.0 counts as 0.25
    // and the next frame is due at 2.0 + P.
    const Case cases[] = {
        {"on time: the first delta is one period, sleeps fill each period",
         {{10.0, P, 10.004, P - 0.004}, {10.0 + P, P, 10.0 + P + 0.010, P - 0.010}}},
        {"woken late: the schedule keeps its beat instead of slipping",
         {{0.0, P, 0.001, P - 0.001},
          {P + 0.002, P + 0.002, P + 0.003, P - 0.003},
          {2 * P, P - 0.002, 2 * P, P}}},
        {"a frame longer than a period: due at once",
         {{0.0, P, 0.020, 0.0}, {0.020, 0.020, 0.021, 2 * P - 0.021}}},
        {"a stall: capped delta, a new schedule from now, no burst",
         {{0.0, P, 0.0, P}, {2.0, 0.25, 2.001, P - 0.001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pacer for each case, because the schedule carries over from step to step.
        app::FramePacer pacer(60.0);
        EXPECT_EQ(pacer.SleepBeforeNext(0.0), 0.0) << "nothing is due before the first frame";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            EXPECT_NEAR(pacer.BeginFrame(s.begin), s.delta, 1e-9);
            EXPECT_NEAR(pacer.SleepBeforeNext(s.end), s.sleep, 1e-9);
        }
    }
}

TEST(FramePacer, RestartAfterAPauseLeavesTheTimeAwayOutOfTheDelta) {
    app::FramePacer pacer(60.0);
    pacer.BeginFrame(1.0);
    pacer.BeginFrame(1.0 + kPeriod);
    // From here the pacer acts as if new: no wait, one period as the next delta, and a schedule
    // counted from 30.0.
    pacer.Restart();
    EXPECT_EQ(pacer.SleepBeforeNext(30.0), 0.0);
    EXPECT_NEAR(pacer.BeginFrame(30.0), kPeriod, 1e-12);
    EXPECT_NEAR(pacer.SleepBeforeNext(30.0), kPeriod, 1e-12);
    EXPECT_NEAR(app::FramePacer(30.0).Period(), 1.0 / 30.0, 1e-12);
}

}  // namespace
