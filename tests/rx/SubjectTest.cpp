/*
 * Checks what a Subject does when its listeners interfere with it: they leave, join, complete it,
 * throw or destroy it in the middle of an emission. A parameterised test sends two values to
 * listeners a, b and c, with b making the change, and separate tests cover completion, errors and
 * freed closures. Results are read from one shared Recorder log, so the order across listeners is
 * checked, and from the engine log for errors that no handler takes.
 */
#include "platform/rx/Subject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "rx/Recorder.h"

using rxtest::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Listeners a, b, c; on the first value, b changes the listener set. Then 1 and 2 are sent.
struct EmissionChange {
    const char* name;
    std::function<void(std::map<std::string, rx::Subscription>&, Recorder&, rx::Subject<int>&)>
        change;
    std::vector<std::string> expected;
};

void PrintTo(const EmissionChange& c, std::ostream* os) {
    *os << c.name;
}

class RxSubjectEmissionChange : public ::testing::TestWithParam<EmissionChange> {};

TEST_P(RxSubjectEmissionChange, AffectsOnlyWhatItShould) {
    rx::Subject<int> subject;
    Recorder rec;
    std::map<std::string, rx::Subscription> subs;
    bool changed = false;
    subs["a"] = rec.Listen(subject.AsObservable(), "a");
    subs["b"] = rec.Listen<int>(subject.AsObservable(), "b", [&](int) {
        // The flag is set before the change runs, so the change happens on the first value alone.
        // On the second value b just logs, if it is still subscribed.
        if (changed) return;
        changed = true;
        GetParam().change(subs, rec, subject);
    });
    subs["c"] = rec.Listen(subject.AsObservable(), "c");

    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_THAT(rec.Log(), ElementsAreArray(GetParam().expected));
}

// A removal takes effect within the running emission: with c removed by b on value 1, c:1 is
// missing, while a:1 stays because a was served earlier. An addition waits for the next value, so
// d starts with d:2.
INSTANTIATE_TEST_SUITE_P(
    Changes, RxSubjectEmissionChange,
    ::testing::Values(EmissionChange{"RemovesItself",
                                     [](auto& subs, auto&, auto&) { subs["b"].Dispose(); },
                                     {"a:1", "b:1", "c:1", "a:2", "c:2"}},
                      EmissionChange{"RemovesALaterOne",
                                     [](auto& subs, auto&, auto&) { subs["c"].Dispose(); },
                                     {"a:1", "b:1", "a:2", "b:2"}},
                      EmissionChange{"RemovesAnEarlierOne",
                                     [](auto& subs, auto&, auto&) { subs["a"].Dispose(); },
                                     {"a:1", "b:1", "c:1", "b:2", "c:2"}},
                      EmissionChange{"RemovesEveryone",
                                     [](auto& subs, auto&, auto&) {
                                         for (auto& [name, s] : subs) s.Dispose();
                                     },
                                     {"a:1", "b:1"}},
                      EmissionChange{"AddsOne",
                                     [](auto& subs, auto& rec, auto& subject) {
                                         subs["d"] = rec.Listen(subject.AsObservable(), "d");
                                     },
                                     {"a:1", "b:1", "c:1", "a:2", "b:2", "c:2", "d:2"}},
                      EmissionChange{"AddsOneAndRemovesItBeforeTheNextValue",
                                     [](auto& subs, auto& rec, auto& subject) {
                                         subs["d"] = rec.Listen(subject.AsObservable(), "d");
                                         subs["d"].Dispose();
                                     },
                                     {"a:1", "b:1", "c:1", "a:2", "b:2", "c:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Freeing a removed listener can end other subscriptions to the same subject (its closure
// owns them): the list must be consistent by then.
TEST(RxSubject, FreeingARemovedListenerMayEndOthersOfTheSameSubject) {
    rx::Subject<int> subject;
    Recorder rec;
    auto owned = std::make_shared<rx::Subscription>();
    rx::Subscription a;
    *owned = rec.Listen(subject.AsObservable(), "owned");
    // Disposing `a` from its own callback frees the closure, which holds the last reference to
    // `owned`, so a second listener leaves the same subject during the first one's removal. Both
    // have logged the 1 by then; for the 2 only c is left.
    a = rec.Listen<int>(subject.AsObservable(), "a", [&a, owned](int) { a.Dispose(); });
    owned.reset();  // now only a's closure holds it
    auto c = rec.Listen(subject.AsObservable(), "c");
    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_THAT(rec.Log(), ElementsAre("owned:1", "a:1", "c:1", "c:2"));
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(RxSubject, CompletionEndsEveryoneAndGreetsLateSubscribers) {
    rx::Subject<int> subject;
    Recorder rec;
    auto a = rec.Listen(subject.AsObservable(), "a");
    auto b = rec.Listen(subject.AsObservable(), "b");
    subject.OnNext(1);
    subject.OnCompleted();
    // A completed subject ignores further values. It keeps no observers either, so a late
    // subscriber is told of the completion during Subscribe and is not stored.
    subject.OnNext(2);
    auto late = rec.Listen(subject.AsObservable(), "late");

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "b:1", "a:done", "b:done", "late:done"));
    EXPECT_EQ(subject.ObserverCount(), 0u);
}

TEST(RxSubject, CompletingFromInsideAnEmissionStopsTheRestOfIt) {
    rx::Subject<int> subject;
    Recorder rec;
    // Long enough to live on the heap, so that freeing `a` while it runs is caught.
    std::string note = "a is still running after completing the subject";
    // `note` is captured by copy and read after OnCompleted, so the closure must stay alive until
    // the callback returns. b gets the completion but not the 1, since the subject is finished
    // before its turn.
    auto a = rec.Listen<int>(subject.AsObservable(), "a", [&subject, &rec, note](int) {
        subject.OnCompleted();
        rec.Note(note);
    });
    auto b = rec.Listen(subject.AsObservable(), "b");
    subject.OnNext(1);

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "a:done", "b:done", note));
}

TEST(RxSubject, UnhandledErrorIsLoggedAsOneLine) {
    engine::LogCapture log;
    rx::Subject<int> subject;
    auto unhandled = subject.Subscribe([](int) {});
    bool handled = false;
    auto withHandler =
        subject.Subscribe([](int) {}, [&](std::exception_ptr) { handled = true; }, nullptr);
    // The line break in the message becomes a space, so the error takes one log line. The listener
    // with a handler adds nothing to the log.
    subject.OnError(std::make_exception_ptr(std::runtime_error("save slot 3\nis damaged")));

    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_EQ(log.Errors()[0], "rx: unhandled error: save slot 3 is damaged");
    EXPECT_TRUE(handled);
}

TEST(RxSubject, ThrowingHandlerIsLoggedAndOthersStillGetTheValue) {
    engine::LogCapture log;
    rx::Subject<int> subject;
    Recorder rec;
    // Throws on both values, which gives two logged errors: a throwing handler stays subscribed.
    auto thrower = subject.Subscribe([](int) { throw std::runtime_error("bad handler"); });
    auto after = rec.Listen(subject.AsObservable(), "after");
    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_THAT(rec.Log(), ElementsAre("after:1", "after:2"));
    EXPECT_EQ(log.ErrorCount(), 2u);
    EXPECT_TRUE(log.Contains("bad handler"));
}

TEST(RxSubjectDeathTest, DestroyedWhileEmittingAbortsNamingTheFix) {
    // The threadsafe style starts the test binary anew for the child process instead of carrying
    // on in a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto subject = std::make_unique<rx::Subject<int>>();
            auto s = subject->Subscribe([&](int) { subject.reset(); });
            subject->OnNext(1);
        },
        "Subject destroyed while it emits.*defer the destruction");
}

}  // namespace
