/*
 * Tests coroutines that components start and the World resumes as frames pass. StartRoutine runs a
 * body up to its first wait; after that, each Step of the host resumes those whose wait is over. A
 * routine ends by finishing, by throwing, through StopAllRoutines or with its owner's destruction,
 * and the World's routine count shows when none are left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Fixture {
    VirtualHost host;  // 60 fps
    World& w = host.GetWorld();
    Host& owner = w.CreateObject("Owner").AddComponent<Host>();
    std::vector<std::string> log;
};

TEST(Routines, RunToFirstWaitAtOnceThenResumeOnTheFrameClock) {
    Fixture f;
    // The lambda is a temporary that dies after this statement while the coroutine lives on. It
    // therefore takes log as a parameter, which the coroutine frame keeps, and captures nothing.
    f.owner.StartRoutine([](std::vector<std::string>& log) -> Routine {
        log.push_back("begin");
        co_await WaitForSeconds{0.5};
        log.push_back("after 0.5 s at " + std::to_string(Time::FrameCount()));
    }(f.log));
    EXPECT_EQ(f.log, (std::vector<std::string>{"begin"}));
    // 0.5 s at 60 fps is 30 frames, so 29 must not be enough.
    f.host.Step(29);
    EXPECT_EQ(f.log.size(), 1u);
    f.host.Step(1);  // frame 30 = 0.5 s
    EXPECT_EQ(f.log.back(), "after 0.5 s at 30");
    EXPECT_EQ(f.w.Routines().Count(), 0u);
}

TEST(Routines, NestedRoutineResumesItsCaller) {
    Fixture f;
    auto inner = [](std::vector<std::string>& log) -> Routine {
        co_await WaitForNextFrame{};
        log.push_back("inner");
    };
    f.owner.StartRoutine([](std::vector<std::string>& log, auto inner) -> Routine {
        co_await inner(log);
        log.push_back("outer");
    }(f.log, inner));
    // One Step covers both: when inner finishes, its caller goes on in the same frame.
    f.host.Step();
    EXPECT_EQ(f.log, (std::vector<std::string>{"inner", "outer"}));
}

TEST(Routines, StopAllAndDestructionEndThem) {
    Fixture f;
    int ticks = 0;
    auto forever = [](int& ticks) -> Routine {
        for (;;) {
            ++ticks;
            co_await WaitForNextFrame{};
        }
    };
    f.owner.StartRoutine(forever(ticks));
    f.owner.StartRoutine(forever(ticks));
    f.host.Step(2);
    // Each of the two starts ticks once, then two frames resume both: 2 + 2 × 2 = 6.
    EXPECT_EQ(ticks, 6);
    f.owner.StopAllRoutines();
    f.host.Step(2);
    EXPECT_EQ(ticks, 6);

    // Starting ticks once more, to 7, before the owner is marked.
    f.owner.StartRoutine(forever(ticks));
    f.w.Destroy(f.owner.Owner());
    f.host.Step(2);
    EXPECT_EQ(ticks, 7) << "a marked owner's routines do not resume";
    EXPECT_EQ(f.w.Routines().Count(), 0u);
}

TEST(Routines, ARoutineMayStopItselfAndFailuresAreLogged) {
    Fixture f;
    LogCapture capture;
    f.owner.StartRoutine([](Host& owner, std::vector<std::string>& log) -> Routine {
        co_await WaitForNextFrame{};
        owner.StopAllRoutines();  // frees nothing while it runs
        log.push_back("still running");
        // The stop takes effect at this wait: the routine is not resumed from it.
        co_await WaitForNextFrame{};
        log.push_back("never");
    }(f.owner, f.log));
    Host& other = f.w.CreateObject("Other").AddComponent<Host>();
    other.StartRoutine([]() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("boom");
    }());
    // The exception does not escape Step; it becomes one error that names the owner and carries
    // the exception's text.
    f.host.Step(3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"still running"}));
    ASSERT_EQ(capture.ErrorCount(), 1u);
    EXPECT_TRUE(capture.Contains("Other")) << capture.Errors()[0];
    EXPECT_TRUE(capture.Contains("boom"));
}

}  // namespace
