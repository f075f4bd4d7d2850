// Operators, seen through what a subscriber receives.
#include "platform/rx/Observable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/rx/FrameScheduler.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Unit.h"
#include "rx/Recorder.h"
#include "rx/TestLoop.h"

using rxtest::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct ThrottleCase {
    const char* name;
    std::vector<double> presses;  // frame-clock times of button presses
    std::vector<std::string> passed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ThrottleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ThrottleCase& c, std::ostream* os) {
    *os << c.name;
}

class RxThrottleFirst : public ::testing::TestWithParam<ThrottleCase> {};

// The loop is declared first because ThrottleFirst takes its clock from the current loop and
// reports an error when there is none. For presses at 0.0, 0.5 and 1.2 the gaps to the last passed
// press are 0.5 (dropped) and 1.2 (passed).
TEST_P(RxThrottleFirst, LetsThroughOnlyPressesASecondAfterTheLastOneThatPassed) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    rx::Subject<rx::Unit> button;
    Recorder rec;
    // std::to_string writes six decimals and four characters are kept, so 1.2 becomes "1.200000"
    // and then "1.20". This gives two decimals for times below ten seconds.
    auto s = button.AsObservable().ThrottleFirst(1.0).Subscribe(
        [&] { rec.Note("press@" + std::to_string(scheduler.Seconds()).substr(0, 4)); });
    for (double t : GetParam().presses) {
        scheduler.SetClock(t, 0.0);
        button.OnNext(rx::Unit{});
    }
    EXPECT_THAT(rec.Log(), ElementsAreArray(GetParam().passed));
}

// In the second case 1.98 is just 0.99 after the dropped press, so it passes only if the window
// starts at 0.0. In the third, a strict comparison with 1.0 would lose the press. The name
// function must return unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Presses, RxThrottleFirst,
    ::testing::Values(
        ThrottleCase{"HalfASecondApart", {0.0, 0.5, 1.2}, {"press@0.00", "press@1.20"}},
        // Measured from the press that passed, not from the dropped one.
        ThrottleCase{"DroppedPressesDoNotExtend", {0.0, 0.99, 1.98}, {"press@0.00", "press@1.98"}},
        // 30 frames of 1/30 s sum to a hair under one second.
        ThrottleCase{"SummedFrameClock", {0.0, 0.9999999999999999}, {"press@0.00", "press@1.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Do sits before Where and so sees all six values, the 3 included. Behind Where the stream is 1,
// 1, 2, 2, 1, then 10, 10, 20, 20, 10, and dropping equal neighbours leaves 10, 20, 10.
TEST(RxOperators, SelectWhereAndDistinctUntilChangedComposeInOrder) {
    rx::Subject<int> source;
    Recorder rec;
    std::vector<int> seen;
    auto s = rec.Listen(source.AsObservable()
                            .Do([&](int v) { seen.push_back(v); })
                            .Where([](int v) { return v != 3; })
                            .Select([](int v) { return v * 10; })
                            .DistinctUntilChanged(),
                        "out");
    for (int v : {1, 1, 2, 3, 2, 1}) source.OnNext(v);

    EXPECT_THAT(seen, ElementsAre(1, 1, 2, 3, 2, 1));
    // The 3 is filtered, so 2, 2 meet and one is dropped; 1 comes back after 2.
    EXPECT_THAT(rec.Log(), ElementsAre("out:10", "out:20", "out:10"));
}

// The failing 3 is not passed on, it only triggers completion. The final 1 would satisfy the
// predicate again, so its absence from the log shows that the operator does not resume.
TEST(RxOperators, TakeWhileCompletesAtTheFirstFailureAndLetsGo) {
    rx::Subject<int> source;
    Recorder rec;
    auto s = rec.Listen(source.AsObservable().TakeWhile([](int v) { return v < 3; }), "t");
    for (int v : {1, 2, 3, 1}) source.OnNext(v);

    EXPECT_THAT(rec.Log(), ElementsAre("t:1", "t:2", "t:done"));
    EXPECT_EQ(source.ObserverCount(), 0u);
}

TEST(RxOperators, FirstTakesOneValueThenCompletesAndLetsGo) {
    rx::Subject<int> source;
    Recorder rec;
    auto s = rec.Listen(source.AsObservable().First(), "first");
    source.OnNext(4);
    source.OnNext(5);

    EXPECT_THAT(rec.Log(), ElementsAre("first:4", "first:done"));
    EXPECT_EQ(source.ObserverCount(), 0u);
}

// A source that hands over values while being subscribed: First is done before the
// source's subscription exists, and must still dispose it.
TEST(RxOperators, FirstOnASourceThatDeliversWhileSubscribing) {
    int disposed = 0;
    std::shared_ptr<rx::Observer<int>> held;  // a source keeps its observer until disposed
    rx::Observable<int> eager([&](std::shared_ptr<rx::Observer<int>> o) {
        held = o;
        o->OnNext(1);
        o->OnNext(2);
        return rx::Subscription([&] {
            ++disposed;
            held.reset();
        });
    });
    Recorder rec;
    auto s = rec.Listen(eager.First(), "first");

    EXPECT_THAT(rec.Log(), ElementsAre("first:1", "first:done"));
    // `s` is still held, so the one disposal comes from First itself. It also resets `held`, which
    // ends the source's hold on its observer.
    EXPECT_EQ(disposed, 1);

    rx::ReactiveProperty<int> hp{30};
    auto t = rec.Listen(hp.AsObservable().First(), "hp");
    hp.SetValue(20);
    EXPECT_THAT(rec.Log(), ElementsAre("first:1", "first:done", "hp:30", "hp:done"));
}

// Subscribe gets no error handler here, so the error ends up in the engine log, and LogCapture has
// to exist before that happens.
TEST(RxOperators, FirstOnAStreamThatEndsEmptyRaisesAnError) {
    engine::LogCapture log;
    rx::Subject<int> source;
    auto s = source.AsObservable().First().Subscribe([](int) {});
    source.OnCompleted();

    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("completed without a value"));
}

TEST(RxOperators, ThrowingSelectorBecomesAnErrorAndEndsTheChain) {
    rx::Subject<int> source;
    Recorder rec;
    auto s = rec.Listen(source.AsObservable().Select([](int v) {
        if (v == 2) throw std::out_of_range("no chapter 2");
        return v;
    }),
                        "ch");
    for (int v : {1, 2, 3}) source.OnNext(v);

    EXPECT_THAT(rec.Log(), ElementsAre("ch:1", "ch:error(no chapter 2)"));
    EXPECT_EQ(source.ObserverCount(), 0u);
}

class RxSelectMany : public ::testing::Test {
protected:
    rx::Subject<int> outer;
    std::array<rx::Subject<std::string>, 2> inner;
    Recorder rec;
    // Declared after `outer` because members are initialised in declaration order. The selector
    // captures `this` and indexes `inner` with the outer value, so tests may send only 0 or 1.
    rx::Observable<std::string> merged =
        outer.AsObservable().SelectMany([this](int i) { return inner[i].AsObservable(); });
};

TEST_F(RxSelectMany, InnerLivesUntilItCompletesOrTheOuterSubscriptionIsDisposed) {
    auto s = rec.Listen(merged, "m");
    outer.OnNext(0);
    outer.OnNext(1);
    inner[0].OnNext("a");
    inner[1].OnNext("b");
    inner[0].OnCompleted();
    EXPECT_EQ(inner[0].ObserverCount(), 0u);
    outer.OnCompleted();  // the outer stream ending does not end inner[1]
    inner[1].OnNext("c");
    EXPECT_THAT(rec.Log(), ElementsAre("m:a", "m:b", "m:c"));
    EXPECT_EQ(inner[1].ObserverCount(), 1u);

    s.Dispose();
    EXPECT_EQ(inner[1].ObserverCount(), 0u);
}

// Completion waits for three streams: inner[0], the outer one and inner[1]. The last to end
// triggers the single m:done, and here that is an inner one.
TEST_F(RxSelectMany, CompletesOnceOuterAndEveryInnerHave) {
    auto s = rec.Listen(merged, "m");
    outer.OnNext(0);
    outer.OnNext(1);
    inner[0].OnCompleted();
    outer.OnCompleted();
    EXPECT_THAT(rec.Log(), ElementsAre());
    inner[1].OnCompleted();
    EXPECT_THAT(rec.Log(), ElementsAre("m:done"));
}

// Unlike completion, an error does not wait for the other streams. It releases the outer subject
// and the healthy inner[1], so "late" is sent to nobody.
TEST_F(RxSelectMany, AnInnerErrorEndsEverything) {
    auto s = rec.Listen(merged, "m");
    outer.OnNext(0);
    outer.OnNext(1);
    inner[0].OnError(std::make_exception_ptr(std::runtime_error("offline")));
    inner[1].OnNext("late");

    EXPECT_THAT(rec.Log(), ElementsAre("m:error(offline)"));
    EXPECT_EQ(outer.ObserverCount(), 0u);
    EXPECT_EQ(inner[1].ObserverCount(), 0u);
}

// Delay, frame by frame: the clock is set and the timers run, as a World's frame does.
class RxDelay : public ::testing::Test {
protected:
    // The clock has to be set before the timers run, because due times are measured against it;
    // the other way round, delivery would lag by a frame.
    void FrameAt(double seconds) {
        loop.Scheduler().SetClock(seconds, 0.0);
        loop.Scheduler().RunDueTimers();
    }
    std::string Stamp() const { return std::to_string(loop.Scheduler().Seconds()).substr(0, 4); }

    rxtest::TestLoop loop;
    rx::Subject<int> source;
    Recorder rec;
};

// The 1 is due at 1.0, so it is absent at 0.99 and present at 1.0. The 2, the 3 and the completion
// are sent at 0.5 and due at 1.5. Completion is delayed like a value, so it cannot overtake the 3.
TEST_F(RxDelay, ValuesAndCompletionComeLaterInOrderAndTheSourceMayLetGoMeanwhile) {
    auto s = rec.Listen<int>(source.AsObservable().Delay(1.0), "d",
                             [&](int) { rec.Note("@" + Stamp()); });
    source.OnNext(1);
    FrameAt(0.5);
    source.OnNext(2);
    source.OnNext(3);
    source.OnCompleted();  // the subject lets go; what waits still comes
    EXPECT_EQ(source.ObserverCount(), 0u);
    FrameAt(0.99);
    EXPECT_THAT(rec.Log(), ElementsAre());
    FrameAt(1.0);
    EXPECT_THAT(rec.Log(), ElementsAre("d:1", "@1.00"));
    // 2, 3 and the completion are all due by 1.6: one run delivers them, none waits a frame.
    FrameAt(1.6);
    EXPECT_THAT(rec.Log(), ElementsAre("d:1", "@1.00", "d:2", "@1.60", "d:3", "@1.60", "d:done"));
    EXPECT_EQ(loop.Scheduler().PendingCount(), 0u);
}

TEST_F(RxDelay, AnErrorComesAtOnceAndDropsWhatWaits) {
    auto s = rec.Listen(source.AsObservable().Delay(1.0), "d");
    source.OnNext(1);
    source.OnError(std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_THAT(rec.Log(), ElementsAre("d:error(offline)"));
    FrameAt(2.0);
    EXPECT_THAT(rec.Log(), ElementsAre("d:error(offline)"));
    EXPECT_EQ(loop.Scheduler().PendingCount(), 0u);
}

TEST_F(RxDelay, DisposingDropsWhatWaitsAndTheTimer) {
    auto s = rec.Listen(source.AsObservable().Delay(1.0), "d");
    source.OnNext(1);
    EXPECT_EQ(loop.Scheduler().PendingCount(), 1u);
    s.Dispose();
    EXPECT_EQ(loop.Scheduler().PendingCount(), 0u);
    EXPECT_EQ(source.ObserverCount(), 0u);
    FrameAt(2.0);
    EXPECT_THAT(rec.Log(), ElementsAre());
}

TEST_F(RxDelay, ASubscriberThatDisposesOnTheFirstValueGetsNoMore) {
    // Declared before it is assigned because the callback captures it by reference. Both values
    // are due at 0.5, so the run at 1.0 would deliver them together; disposing on the 1 has to
    // hold back the 2 within that same run.
    rx::Subscription s;
    s = rec.Listen<int>(source.AsObservable().Delay(0.5), "d", [&](int) { s.Dispose(); });
    source.OnNext(1);
    source.OnNext(2);
    FrameAt(1.0);
    EXPECT_THAT(rec.Log(), ElementsAre("d:1"));
    EXPECT_EQ(loop.Scheduler().PendingCount(), 0u);
}

TEST_F(RxDelay, FollowsTheClockOfTheLoopItWasSubscribedIn) {
    auto s = rec.Listen(source.AsObservable().Delay(1.0), "d");
    rxtest::TestLoop other;  // current now, with a clock of its own
    other.Scheduler().SetClock(5.0, 0.0);
    // Delay was subscribed while the fixture's loop was current, so the value is due at 1.0 there.
    // With the other clock it would be due at 6.0 and leave a pending timer in `other`.
    source.OnNext(1);
    other.Scheduler().RunDueTimers();
    EXPECT_THAT(rec.Log(), ElementsAre()) << "the other loop's clock is not the one bound";
    EXPECT_EQ(other.Scheduler().PendingCount(), 0u);
    FrameAt(1.0);
    EXPECT_THAT(rec.Log(), ElementsAre("d:1"));
}

TEST_F(RxDelay, ZeroNegativeOrNaNWaitsForTheNextRun) {
    // NaN compares false with everything, so a plain due-time test would not fire for it. In all
    // three cases the value must not come inside OnNext but in the next run, even though the clock
    // does not move in between. `s` ends with each pass, so it does not log in the next one.
    for (double seconds : {0.0, -1.0, std::nan("")}) {
        rec.Clear();
        auto s = rec.Listen(source.AsObservable().Delay(seconds), "d");
        source.OnNext(7);
        EXPECT_THAT(rec.Log(), ElementsAre()) << seconds;
        FrameAt(loop.Scheduler().Seconds());
        EXPECT_THAT(rec.Log(), ElementsAre("d:7")) << seconds;
    }
}

// A source whose values come from another thread, like a download's progress.
class ThreadSource {
public:
    // The returned stream refers to this object, which must outlive it. There is one observer
    // slot, so a second subscription replaces the first. The subscription handed back is empty:
    // disposing it does not stop the source, so the operator under test has to drop late values
    // itself.
    rx::Observable<int> AsObservable() {
        return rx::Observable<int>([this](std::shared_ptr<rx::Observer<int>> o) {
            observer_ = std::move(o);
            return rx::Subscription::Empty();
        });
    }
    // Needs a subscriber first, since the worker calls through observer_. The join makes sure that
    // all values and the completion have been sent on return, so the tests do not depend on
    // timing.
    void SendFromWorker(std::vector<int> values) {
        std::thread worker([this, values] {
            for (int v : values) observer_->OnNext(v);
            observer_->OnCompleted();
        });
        worker.join();
    }

private:
    std::shared_ptr<rx::Observer<int>> observer_;
};

// Sending is over before the drain, so the empty log at that point shows that nothing was
// delivered from the worker thread.
TEST(RxObserveOnMainThread, DeliversOnlyAtTheDrainOnTheDrainingThread) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    ThreadSource source;
    Recorder rec;
    std::vector<std::thread::id> threads;
    auto s = rec.Listen<int>(source.AsObservable().ObserveOnMainThread(), "v",
                             [&](int) { threads.push_back(std::this_thread::get_id()); });
    source.SendFromWorker({1, 2});
    EXPECT_THAT(rec.Log(), ElementsAre());

    scheduler.DrainMainThreadQueue();
    EXPECT_THAT(rec.Log(), ElementsAre("v:1", "v:2", "v:done"));
    EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST(RxObserveOnMainThread, DisposingDropsWhatIsStillQueued) {
    rxtest::TestLoop loop;
    rx::FrameScheduler& scheduler = loop.Scheduler();
    ThreadSource source;
    Recorder rec;
    auto s = rec.Listen(source.AsObservable().ObserveOnMainThread(), "v");
    source.SendFromWorker({1});
    s.Dispose();
    scheduler.DrainMainThreadQueue();

    EXPECT_THAT(rec.Log(), ElementsAre());
}

// No TestLoop exists here, so the three operators find no scheduler. None of the subscriptions has
// an error handler, so each failure becomes one error in the engine log, three in total.
TEST(RxOperators, FrameBoundOperatorsWithoutASchedulerReportAnError) {
    engine::LogCapture log;
    rx::Subject<int> source;
    auto a = source.AsObservable().ThrottleFirst(1.0).Subscribe([](int) {});
    auto b = source.AsObservable().ObserveOnMainThread().Subscribe([](int) {});
    auto c = source.AsObservable().Delay(1.0).Subscribe([](int) {});

    EXPECT_EQ(log.ErrorCount(), 3u);
    EXPECT_TRUE(log.Contains("Delay: no FrameScheduler"));
    EXPECT_TRUE(log.Contains("ThrottleFirst: no FrameScheduler"));
    EXPECT_EQ(source.ObserverCount(), 0u);
}

}  // namespace
