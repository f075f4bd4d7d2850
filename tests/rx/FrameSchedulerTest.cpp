/*
 * Drives the frame scheduler by hand, setting the clock and running the steps of a frame so that
 * the time and order of each callback are exact. Timers, intervals and frame hooks find their
 * scheduler through the context that is current on the thread, which the test loop opens, so the
 * loop has to exist before anything subscribes. A rule tested across timers, frame hooks and
 * posted tasks is that work added while a step runs waits for the next run of that step. The last
 * tests cover how contexts nest, what happens when they end in the wrong order, and subscribing
 * with no loop at all.
 */
#include "platform/rx/FrameScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "rx/Recorder.h"
#include "rx/TestLoop.h"

using rxtest::Recorder;
using ::testing::ElementsAre;

namespace {

// Runs one frame's rx steps the way the World does.
void RunFrame(rx::FrameScheduler& s, double seconds, double delta) {
    // The clock is set first because the timers compare their due time with it. Posted tasks run
    // before timers, and the end-of-frame hooks come after the update hooks.
    s.SetClock(seconds, delta);
    s.DrainMainThreadQueue();
    s.RunDueTimers();
    s.RunUpdate();
    s.RunEndOfFrame();
}

std::string At(const rx::FrameScheduler& s) {
    std::string t = std::to_string(s.Seconds());
    // Keeps one decimal by cutting, not rounding: 1.1 becomes "1.100000" and then "1.1".
    return t.substr(0, t.find('.') + 2);
}

TEST(RxTimer, FiresOnceAtTheFirstFrameThatReachesItsDueTime) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    Recorder rec;
    // A timer counts from the clock at the moment it is subscribed. Starting at 0.1 makes it due
    // at 1.1, so the frame at 1.0 must not fire it.
    scheduler.SetClock(0.1, 0.1);
    auto s = rx::Timer(1.0).Subscribe(
        [&](int64_t v) { rec.Note("t" + std::to_string(v) + "@" + At(scheduler)); }, nullptr,
        [&] { rec.Note("done"); });
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    // The delta is 0 in these frames, so only the clock can decide when the timer is due.
    for (double t : {0.5, 1.0, 1.1, 1.6, 2.5}) RunFrame(scheduler, t, 0.0);

    EXPECT_THAT(rec.Log(), ElementsAre("t0@1.1", "done"));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// The summed clock ends a hair below 1.0 at frame 30. A strict comparison with the due time would
// put the timer off to frame 31, so the scheduler has to allow for the rounding error.
TEST(RxTimer, OneSecondAtThirtyFramesASecondTakesThirtyFrames) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    int fired = 0;
    auto s = rx::Timer(1.0).Subscribe([&] { ++fired; });
    double clock = 0.0;
    for (int frame = 1; frame <= 30; ++frame) {
        clock += 1.0 / 30.0;  // as a frame loop sums its deltas: 0.9999999999999999 at 30
        RunFrame(scheduler, clock, 1.0 / 30.0);
        EXPECT_EQ(fired, frame == 30 ? 1 : 0) << "frame " << frame;
    }
}

TEST(RxTimer, SubscribedDuringTheTimerRunFiresAtTheNextRun) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    Recorder rec;
    rx::Subscription inner;
    auto outer = rx::Timer(1.0).Subscribe([&] {
        rec.Note("outer");
        // This timer is due at once, yet it must wait for the next run. Firing it in the current
        // run would let a timer that keeps subscribing new ones hold the frame forever.
        inner = rx::Timer(0.0).Subscribe([&] { rec.Note("inner@" + At(scheduler)); });
    });
    RunFrame(scheduler, 1.0, 1.0);
    EXPECT_THAT(rec.Log(), ElementsAre("outer"));
    RunFrame(scheduler, 1.0, 0.0);  // same clock: still the next run, so it fires
    EXPECT_THAT(rec.Log(), ElementsAre("outer", "inner@1.0"));
}

TEST(RxTimer, DisposingRemovesItAndOutlivingTheSchedulerIsHarmless) {
    // Declared outside the block so that it outlives the loop and its scheduler.
    rx::Subscription late;
    {
        rxtest::TestLoop loop;
        rx::FrameScheduler& scheduler = loop.Scheduler();
        int fired = 0;
        auto s = rx::Timer(1.0).Subscribe([&] { ++fired; });
        late = rx::Interval(1.0).Subscribe([](int64_t) {});
        s.Dispose();
        // The interval is the one left; the disposed timer is gone immediately, not at the next
        // run.
        EXPECT_EQ(scheduler.PendingCount(), 1u);
        RunFrame(scheduler, 2.0, 2.0);
        EXPECT_EQ(fired, 0);
    }
    late.Dispose();
}

TEST(RxInterval, ALongFrameDropsMissedTicksInsteadOfBunchingThem) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    Recorder rec;
    auto s = rx::Interval(1.0).Subscribe(
        [&](int64_t v) { rec.Note(std::to_string(v) + "@" + At(scheduler)); });
    // The tick at 5.5 sends one value, 2, and the schedule stays on whole seconds instead of
    // restarting from 5.5. So 5.9 sends nothing, 6.0 sends 3, and 7.2 sends 4 for the tick due at
    // 7.
    for (double t : {0.5, 1.0, 2.0, 5.5, 5.9, 6.0, 7.2}) RunFrame(scheduler, t, 0.0);

    // 5.5 stands for the ticks at 3, 4 and 5; the next is due at 6.
    EXPECT_THAT(rec.Log(), ElementsAre("0@1.0", "1@2.0", "2@5.5", "3@6.0", "4@7.2"));
}

TEST(RxFrameHooks, RunAtTheirStepAndStartAtTheNextRunWhenSubscribedInOne) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    Recorder rec;
    rx::Subscription late;
    auto update = rx::EveryUpdate().Subscribe([&](int64_t n) {
        rec.Note("update" + std::to_string(n));
        // Subscribes only in the first call. The new hook is skipped in that run, then counts from
        // 0 after "update1" in the second.
        if (n == 0)
            late = rx::EveryUpdate().Subscribe(
                [&](int64_t m) { rec.Note("late" + std::to_string(m)); });
    });
    auto end =
        rx::EveryEndOfFrame().Subscribe([&](int64_t n) { rec.Note("end" + std::to_string(n)); });

    scheduler.RunUpdate();
    scheduler.RunEndOfFrame();
    scheduler.RunUpdate();
    EXPECT_THAT(rec.Log(), ElementsAre("update0", "end0", "update1", "late0"));

    // Frame hooks never finish by themselves, so all three count as pending until they are
    // disposed.
    EXPECT_EQ(scheduler.PendingCount(), 3u);
    late.Dispose();
    update.Dispose();
    end.Dispose();
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(RxMainThreadQueue, RunsPostsFromThreadsAtTheDrainAndLaterPostsAtTheNextOne) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    std::vector<std::string> ran;
    std::thread worker([&] {
        scheduler.Post([&] { ran.push_back("w1"); });
        scheduler.Post([&] { ran.push_back("w2"); });
    });
    // Joining before the next post fixes the order in the queue: the worker's two tasks come
    // first.
    worker.join();
    scheduler.Post([&] {
        ran.push_back("main");
        // Posted from inside the drain, so it has to wait for the second one; otherwise a task
        // that reposts itself would never let the drain end.
        scheduler.Post([&] { ran.push_back("posted while draining"); });
    });
    EXPECT_TRUE(ran.empty());

    scheduler.DrainMainThreadQueue();
    EXPECT_THAT(ran, ElementsAre("w1", "w2", "main"));
    scheduler.DrainMainThreadQueue();
    EXPECT_THAT(ran, ElementsAre("w1", "w2", "main", "posted while draining"));
}

TEST(RxMainThreadQueue, ATaskThatThrowsIsLoggedAndTheRestRun) {
    engine::LogCapture log;
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    bool after = false;
    // The exception must not leave the drain, since that would lose the tasks queued behind it.
    scheduler.Post([] { throw std::runtime_error("download callback failed"); });
    scheduler.Post([&] { after = true; });
    scheduler.DrainMainThreadQueue();

    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains("download callback failed"));
}

TEST(RxFrameContext, CurrentIsTheLoopOfTheInnermostOpenScope) {
    EXPECT_EQ(rx::FrameScheduler::Current(), nullptr);
    rx::FrameContext a, b;
    rx::FrameScheduler alone;  // a scheduler of its own is never current
    {
        rx::FrameContext::Scope outer(a);
        EXPECT_EQ(rx::FrameContext::Current(), &a);
        {
            rx::FrameContext::Scope inner(b);
            EXPECT_EQ(rx::FrameScheduler::Current(), &b.Scheduler());
            // Starts as a non-null pointer so that the null checked below must have been written
            // by the thread. The current scope belongs to one thread, and a new thread has none.
            rx::FrameScheduler* seen = &b.Scheduler();
            std::thread([&] { seen = rx::FrameScheduler::Current(); }).join();
            EXPECT_EQ(seen, nullptr);
        }
        EXPECT_EQ(rx::FrameScheduler::Current(), &a.Scheduler());
    }
    EXPECT_EQ(rx::FrameContext::Current(), nullptr);
}

TEST(RxFrameContextDeathTest, ScopesEndedOutOfOrderAbortNamingTheFix) {
    // In this style the child process runs the test binary afresh instead of only forking, which
    // suits a program that has started threads in earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Ends the outer scope while the inner one is still open, which must abort with a message that
    // says how scopes have to be ended.
    EXPECT_DEATH(
        {
            rx::FrameContext a;
            rx::FrameContext b;
            auto outer = std::make_unique<rx::FrameContext::Scope>(a);
            rx::FrameContext::Scope inner(b);
            outer.reset();
        },
        "reverse order of their making");
    // Destroys the context while a scope on it is still open; the scope would otherwise refer to a
    // loop that is gone.
    EXPECT_DEATH(
        {
            auto loop = std::make_unique<rx::FrameContext>();
            rx::FrameContext::Scope running(*loop);
            loop.reset();
        },
        "end its scopes first");
}

TEST(RxFrameScheduler, SourcesWithoutASchedulerReportAnError) {
    engine::LogCapture log;
    // No test loop exists here, so the timer has nowhere to register. Subscribing does not throw,
    // and as no error handler is given, the error ends up in the log.
    auto s = rx::Timer(1.0).Subscribe([](int64_t) {});
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("Timer: no FrameScheduler on this thread"));
}

}  // namespace
