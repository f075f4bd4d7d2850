/*
 * Checks how a property hands its value to subscribers: at once on subscribing, then on each
 * change, in the order the values were set. The tests attach listeners, change the property or its
 * source, and mostly compare a shared Recorder log, where the order across listeners counts too.
 * The read-only kind is driven by a stream or another property instead of a setter, and it has to
 * let go of its source when destroyed.
 */
#include "platform/rx/ReactiveProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/rx/ReadOnlyReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "rx/Recorder.h"

using rxtest::Recorder;
using ::testing::ElementsAre;

namespace {

TEST(RxReactiveProperty, LateSubscriberGetsTheCurrentValueAtOnce) {
    rx::ReactiveProperty<int> favor{5};
    favor.SetValue(7);
    Recorder rec;
    auto late = rec.Listen(favor.AsObservable(), "late");
    EXPECT_THAT(rec.Log(), ElementsAre("late:7"));
    favor.SetValue(8);
    EXPECT_THAT(rec.Log(), ElementsAre("late:7", "late:8"));
}

TEST(RxReactiveProperty, PublishesChangesAndForcedValuesOnly) {
    rx::ReactiveProperty<std::string> name;
    Recorder rec;
    auto s = rec.Listen(name.AsObservable(), "name");
    name.SetValue("Aoi");
    name.SetValue("Aoi");
    // The second "Aoi" equals the stored value and is dropped, while the forced one is published
    // although nothing changed. That gives name:Aoi twice, not three times.
    name.SetValueAndForceNotify("Aoi");
    name.SetValue("Rin");

    EXPECT_THAT(rec.Log(), ElementsAre("name:", "name:Aoi", "name:Aoi", "name:Rin"));
    EXPECT_EQ(name.Value(), "Rin");
}

// A subscriber that clamps the value while it is being published: everyone must see the
// values in the order they were set and end on the clamped one.
TEST(RxReactiveProperty, ValueSetWhilePublishingReachesEveryoneAfterTheCurrentOne) {
    rx::ReactiveProperty<int> favor{0};
    Recorder rec;
    auto clamp = rec.Listen<int>(favor.AsObservable(), "clamp", [&](int v) {
        if (v > 100) favor.SetValue(100);
    });
    auto meter = rec.Listen(favor.AsObservable(), "meter");
    rec.Clear();
    // The clamp sets 100 while 130 is still going out, so 100 has to wait until the meter has seen
    // 130. The clamp hears 100 too, but 100 > 100 is false and it settles there.
    favor.SetValue(130);

    EXPECT_THAT(rec.Log(), ElementsAre("clamp:130", "meter:130", "clamp:100", "meter:100"));
    EXPECT_EQ(favor.Value(), 100);
}

TEST(RxReactiveProperty, SubscribersThatNeverAgreeAreStoppedAndLogged) {
    engine::LogCapture log;
    rx::ReactiveProperty<bool> flag{false};
    bool armed = false;  // not on the value handed over at subscription
    // Once armed, each published value makes this set the opposite one, so the exchange would not
    // end by itself. The property has to cut it off and log one error.
    auto flipper = flag.Subscribe([&](bool v) {
        if (armed) flag.SetValue(!v);
    });
    armed = true;
    flag.SetValue(true);

    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("keep changing the value"));
}

TEST(RxReactiveProperty, MovedPropertyKeepsItsSubscribers) {
    rx::ReactiveProperty<int> original{1};
    Recorder rec;
    auto s = rec.Listen(original.AsObservable(), "a");
    rx::ReactiveProperty<int> moved = std::move(original);
    moved.SetValue(2);

    EXPECT_THAT(rec.Log(), ElementsAre("a:1", "a:2"));
}

TEST(RxReadOnlyReactiveProperty, StartsAtInitialAndPublishesOnlyChanges) {
    rx::Subject<int> source;
    rx::ReadOnlyReactiveProperty<int> level(source.AsObservable(), 0);
    Recorder rec;
    auto s = rec.Listen(level.AsObservable(), "level");
    source.OnNext(1);
    source.OnNext(1);
    source.OnNext(2);
    auto late = rec.Listen(level.AsObservable(), "late");

    EXPECT_THAT(rec.Log(), ElementsAre("level:0", "level:1", "level:2", "late:2"));
    EXPECT_EQ(level.Value(), 2);
}

TEST(RxReadOnlyReactiveProperty, FollowsAPropertyAndAChain) {
    rx::ReactiveProperty<int> page{3};
    rx::ReadOnlyReactiveProperty<int> view(page);
    // The chain gets the page's current 3 during construction, so canGoBack is already true and
    // its initial false is overwritten.
    auto canGoBack =
        page.AsObservable().Select([](int p) { return p > 0; }).ToReadOnlyReactiveProperty(false);
    EXPECT_EQ(view.Value(), 3);
    EXPECT_TRUE(canGoBack.Value());
    page.SetValue(0);
    EXPECT_EQ(view.Value(), 0);
    EXPECT_FALSE(canGoBack.Value());
}

TEST(RxReadOnlyReactiveProperty, DestroyedBeforeItsSourceLetsGo) {
    rx::Subject<int> source;
    {
        rx::ReadOnlyReactiveProperty<int> level(source.AsObservable(), 0);
        EXPECT_EQ(source.ObserverCount(), 1u);
    }
    EXPECT_EQ(source.ObserverCount(), 0u);
    source.OnNext(1);  // would write to the freed property if it still listened
}

}  // namespace
