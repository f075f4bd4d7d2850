// Subscription and CompositeDisposable: what ends delivery, and when.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/DisposableOwner.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"
#include "rx/Recorder.h"

using rxtest::Recorder;
using ::testing::ElementsAre;

namespace {

// The smallest owner that AddTo accepts: it hands out its bag through Disposables(), and the test
// can also reach that bag directly.
struct Owner : rx::DisposableOwner {
    rx::CompositeDisposable bag;
    rx::CompositeDisposable& Disposables() override { return bag; }
};

TEST(RxSubscription, EndsWhenDestroyedAndSurvivesMoves) {
    rx::Subject<int> subject;
    Recorder rec;
    rx::Subscription kept;
    {
        rx::Subscription a = rec.Listen(subject.AsObservable(), "a");
        rx::Subscription b = rec.Listen(subject.AsObservable(), "b");
        // Moving leaves `a` holding nothing, so its destructor at the closing brace does not end
        // the delivery that `kept` now owns.
        kept = std::move(a);
        subject.OnNext(1);
    }  // b ends here; a lives on in `kept`
    subject.OnNext(2);
    // The new subscription is made before the assignment drops the old one, so both exist for a
    // moment. No value is sent in between, and 3 reaches only "c".
    kept = rec.Listen(subject.AsObservable(), "c");  // assigning ends what it held
    subject.OnNext(3);

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "b:1", "a:2", "c:3"));
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(RxSubscription, DisposingAfterTheSourceIsGoneIsHarmless) {
    auto subject = std::make_unique<rx::Subject<int>>();
    rx::Subscription s = subject->Subscribe([](int) {});
    // The subscription now outlives its source, so Dispose must not touch the subject. The second
    // call checks that disposing again does nothing.
    subject.reset();
    s.Dispose();
    s.Dispose();
}

TEST(RxCompositeDisposable, DisposingTheBagEndsDeliveryAndLaterAdditions) {
    rx::Subject<int> subject;
    Recorder rec;
    Owner owner;
    rec.Listen(subject.AsObservable(), "a").AddTo(owner);
    rec.Listen(subject.AsObservable(), "b").AddTo(owner.bag);
    subject.OnNext(1);
    owner.bag.Dispose();
    subject.OnNext(2);
    // A disposed bag stays disposed: a subscription added now is ended at once instead of being
    // kept, so "late" never sees 3 and the count stays 0.
    rec.Listen(subject.AsObservable(), "late").AddTo(owner);
    subject.OnNext(3);

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "b:1"));
    EXPECT_EQ(subject.ObserverCount(), 0u);
    EXPECT_EQ(owner.bag.Count(), 0u);
}

TEST(RxCompositeDisposable, ClearEndsWhatItHoldsAndStaysUsable) {
    rx::Subject<int> subject;
    Recorder rec;
    rx::CompositeDisposable bag;
    rec.Listen(subject.AsObservable(), "a").AddTo(bag);
    // Unlike Dispose, Clear leaves the bag open, so "b", added afterwards, keeps its delivery.
    bag.Clear();
    rec.Listen(subject.AsObservable(), "b").AddTo(bag);
    subject.OnNext(1);

    EXPECT_THAT(rec.Log(), ElementsAre("b:1"));
}

TEST(RxCompositeDisposable, ListenerThatDisposesItsOwnBagMidEmission) {
    rx::Subject<int> subject;
    Recorder rec;
    auto bag = std::make_unique<rx::CompositeDisposable>();
    // The listener captures the bag by reference and frees it while the subject is still sending
    // 1. That ends the running listener's own subscription and "b", which comes later in the same
    // emission and so misses even the 1. "outside" is not in the bag and still gets both values.
    rec.Listen<int>(subject.AsObservable(), "a", [&](int) { bag.reset(); }).AddTo(*bag);
    rec.Listen(subject.AsObservable(), "b").AddTo(*bag);
    rx::Subscription outside = rec.Listen(subject.AsObservable(), "outside");
    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "outside:1", "outside:2"));
}

}  // namespace

namespace {

// One-shot streams added for a long session leave the bag once done; the live ones stay and
// keep delivering, and a subscription made from a bare cancel action is never dropped.
TEST(RxCompositeDisposable, FinishedOneShotsLeaveTheBagSoItStaysFlat) {
    rx::CompositeDisposable bag;
    rx::Subject<int> live;
    int liveSeen = 0;
    // These 20 never complete, so the bag must keep them however many finished entries come and go
    // around them.
    for (int i = 0; i < 20; ++i) live.AsObservable().Subscribe([&](int) { ++liveSeen; }).AddTo(bag);
    int cancelled = 0;
    rx::Subscription([&] { ++cancelled; }).AddTo(bag);

    int fired = 0;
    for (int round = 0; round < 10000; ++round) {
        rx::Subject<int> once;
        // First() completes with the value sent on the next line, so by the end of the round this
        // entry has nothing left to do.
        once.AsObservable().First().Subscribe([&](int) { ++fired; }).AddTo(bag);
        once.OnNext(round);
        rx::Subject<int> forgotten;  // gone without completing: nothing left to dispose
        forgotten.AsObservable().Subscribe([](int) {}).AddTo(bag);
    }
    EXPECT_EQ(fired, 10000);
    // 20 live subscriptions and one cancel action make 21 entries that must stay. The bound of 2 *
    // 21 + 16 = 58 leaves room for finished entries that have not been removed yet, while keeping
    // all 20000 one-shots would far exceed it.
    EXPECT_LE(bag.Count(), 2u * 21u + 16u);
    live.OnNext(1);
    EXPECT_EQ(liveSeen, 20);
    // Removing finished entries must not run or drop the cancel action; it runs once, when the bag
    // itself is disposed.
    EXPECT_EQ(cancelled, 0);
    bag.Dispose();
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
