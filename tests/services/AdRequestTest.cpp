/*
 * Checks that an advert request settles at most once, whatever callbacks reach it, in what order
 * and from which thread. A table feeds callback sequences to a request and compares what an early
 * and a late subscriber receive. Further tests cover disposal, subscribing again from inside a
 * handler, and two threads racing over the same requests, where results must wait for the
 * main-thread queue.
 */
#include "platform/services/AdRequest.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/services/AdClient.h"
#include "services/AdStreamRecord.h"

namespace services {
namespace {

using test::Record;
using test::Seen;

enum class Raw { Reward, Close, LoadFailed, Refused };

// Passes on the request's own answer, which is true only for the callback that settled it. The
// table test adds these answers up to prove there was no more than one.
bool Apply(AdRequest& request, Raw raw) {
    switch (raw) {
        case Raw::Reward:
            return request.OnRewardGranted();
        case Raw::Close:
            return request.OnClosed();
        case Raw::LoadFailed:
            return request.OnFailedToLoad();
        case Raw::Refused:
            return request.Fail(AdFailure::IsNotLoadedRewardMovie);
    }
    return false;
}

TEST(AdRequestTest, SettlesOnceWhateverOrderTheCallbacksComeIn) {
    using enum Raw;
    struct Case {
        const char* name;
        AdKind kind;
        std::vector<Raw> callbacks;
        bool paid;          // one value and completion
        std::string error;  // else this error; neither: still pending
    };
    const std::string early(AdFailure::EarlyClose);
    const std::string failed(AdFailure::FailedToReceiveAd);
    // For a rewarded advert, Close, Reward, Close settles on the first Close as an early close,
    // and the other two return false. For an interstitial, Close is the success and a reward
    // settles nothing.
    const Case cases[] = {
        {"reward then close", AdKind::Rewarded, {Reward, Close}, true, ""},
        {"close before the reward", AdKind::Rewarded, {Close}, false, early},
        {"reward after the early close", AdKind::Rewarded, {Close, Reward, Close}, false, early},
        {"duplicate reward", AdKind::Rewarded, {Reward, Reward, Close}, true, ""},
        {"load failure", AdKind::Rewarded, {LoadFailed, Reward, Close}, false, failed},
        {"late load failure", AdKind::Rewarded, {Reward, LoadFailed}, true, ""},
        {"refused, then stray callbacks",
         AdKind::Rewarded,
         {Refused, Reward},
         false,
         std::string(AdFailure::IsNotLoadedRewardMovie)},
        {"never answered", AdKind::Rewarded, {}, false, ""},
        {"interstitial closed", AdKind::Interstitial, {Close, Close}, true, ""},
        {"interstitial ignores rewards", AdKind::Interstitial, {Reward}, false, ""},
        {"interstitial load failure", AdKind::Interstitial, {LoadFailed, Close}, false, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = AdRequest::Create(c.kind);
        Seen before, after;
        auto first = Record(request->Result(), before);
        int settling = 0;
        // Each true adds one, so a sequence that settles gives exactly 1 however many callbacks
        // follow, and one that stays pending gives 0.
        for (Raw raw : c.callbacks) settling += Apply(*request, raw);
        auto late = Record(request->Result(), after);  // replayed to a late subscriber
        const bool settles = c.paid || !c.error.empty();
        EXPECT_EQ(settling, settles ? 1 : 0);
        EXPECT_EQ(request->Settled(), settles);
        for (const Seen* seen : {&before, &after}) {
            EXPECT_EQ(seen->values, c.paid ? 1 : 0);
            EXPECT_EQ(seen->completions, c.paid ? 1 : 0);
            EXPECT_EQ(seen->errors,
                      c.error.empty() ? std::vector<std::string>{} : std::vector{c.error});
        }
    }
}

TEST(AdRequestTest, DisposedSubscribersGetNothingAndHandlersMayResubscribe) {
    auto request = AdRequest::Create(AdKind::Rewarded);
    Seen dropped, kept, inner;
    auto gone = Record(request->Result(), dropped);
    gone.Dispose();
    // Lives outside the handler so that the subscription made during delivery is still held when
    // the checks run.
    rx::Subscription nested;
    auto subscription = request->Result().Subscribe([&] {
        ++kept.values;
        // Delivery runs outside the request's lock: this must neither deadlock nor miss.
        nested = Record(request->Result(), inner);
    });
    request->OnRewardGranted();
    EXPECT_EQ(dropped.values, 0);
    EXPECT_EQ(kept.values, 1);
    // The inner subscriber joined after the request had settled, so it gets the replayed result,
    // once.
    EXPECT_EQ(inner.values, 1);
    EXPECT_EQ(inner.completions, 1);
}

// Two threads race the reward and the close of the same requests; each request settles
// exactly once, and the subscriber sees it only when the main-thread queue drains.
TEST(AdRequestTest, RacingThreadsSettleEachRequestOnceOnTheMainThread) {
    engine::VirtualHost host;
    constexpr int kRequests = 300;
    const std::thread::id mainThread = std::this_thread::get_id();
    struct Outcome {
        int paid = 0;
        int early = 0;
        int other = 0;
        bool offMain = false;
    };
    // Sized once and not resized afterwards, because the handlers keep references to its elements.
    std::vector<Outcome> outcomes(kRequests);
    std::vector<std::shared_ptr<AdRequest>> requests;
    std::vector<rx::Subscription> subscriptions;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(AdRequest::Create(AdKind::Rewarded));
        Outcome& o = outcomes[i];
        subscriptions.push_back(requests.back()->Result().ObserveOnMainThread().Subscribe(
            [&o, mainThread] {
                ++o.paid;
                o.offMain |= std::this_thread::get_id() != mainThread;
            },
            [&o, mainThread](std::exception_ptr e) {
                (AdError::TextOf(e) == AdFailure::EarlyClose ? o.early : o.other)++;
                o.offMain |= std::this_thread::get_id() != mainThread;
            },
            nullptr));
    }
    // Holds both threads until each has started, so that the two loops overlap.
    std::latch start(2);
    std::thread rewards([&] {
        start.arrive_and_wait();
        for (auto& r : requests) r->OnRewardGranted();
    });
    std::thread closes([&] {
        start.arrive_and_wait();
        // Walks the requests backwards while the other thread walks forwards, so rewards tend to
        // win at one end and closes at the other. The reward sent after each close must not
        // overturn an early close.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            (*it)->OnClosed();
            (*it)->OnRewardGranted();
        }
    });
    rewards.join();
    closes.join();
    // Both threads have finished, yet no handler has run: the results are queued until a frame
    // drains them. That is also why the outcomes need no lock.
    for (const Outcome& o : outcomes) ASSERT_EQ(o.paid + o.early + o.other, 0);

    host.Step();
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i].paid + outcomes[i].early, 1);
        EXPECT_EQ(outcomes[i].other, 0);
        EXPECT_FALSE(outcomes[i].offMain);
        // The outcome the subscriber saw must agree with the error the request itself keeps.
        EXPECT_EQ(outcomes[i].paid == 1, requests[i]->Error() == nullptr);
    }
}

}  // namespace
}  // namespace services
