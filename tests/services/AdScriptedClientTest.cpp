/*
 * Tests the scripted advert client, which ends each request with an outcome taken from a queue or,
 * when that is empty, from a default for its kind. The tests queue outcomes, choose how callbacks
 * are delivered (after some frames, in an odd order, or from another thread), and compare what
 * direct and main-thread subscribers record. Stepping the host is what makes delayed callbacks
 * happen and what drains the main-thread queue. The last test checks the counters and the text
 * lines the client reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/Services.h"
#include "services/AdStreamRecord.h"

namespace services {
namespace {

using test::Record;
using test::Seen;

class ScriptedAdClientTest : public ::testing::Test {
protected:
    rx::Observable<rx::Unit> Show(AdKind kind) {
        return kind == AdKind::Rewarded ? ads.ShowRewardedVideo() : ads.ShowInterstitial();
    }

    engine::VirtualHost host;
    ScriptedAdOutcomes outcomes;
    // Built from the host and the outcomes, so it must be declared after both. The client comes
    // last and is therefore destroyed first.
    engine::Installed<ScriptedAdOutcomes> installed{host.GetWorld(), outcomes};
    ScriptedAdClient ads;
};

// Refusals fail in the call; played adverts wait for their (here delayed) callbacks.
TEST_F(ScriptedAdClientTest, EachQueuedOutcomeEndsTheRequestAsTheContractSays) {
    struct Case {
        AdKind kind;
        AdOutcome outcome;
        std::string_view error;  // empty: one value and completion
        bool atOnce;
    };
    const Case cases[] = {
        {AdKind::Rewarded, AdOutcome::Reward, "", false},
        {AdKind::Rewarded, AdOutcome::EarlyClose, AdFailure::EarlyClose, false},
        {AdKind::Rewarded, AdOutcome::Offline, AdFailure::NetworkNotReachable, true},
        {AdKind::Rewarded, AdOutcome::NotLoaded, AdFailure::IsNotLoadedRewardMovie, true},
        {AdKind::Rewarded, AdOutcome::Failed, AdFailure::FailedToReceiveAd, false},
        {AdKind::Interstitial, AdOutcome::Shown, "", false},
        {AdKind::Interstitial, AdOutcome::NotLoaded, AdFailure::IsNotLoadedInterstitial, true},
        {AdKind::Interstitial, AdOutcome::Failed, AdFailure::FailedToReceiveAd, false},
    };
    // The delay separates the two groups of outcomes: a refusal is in the stream at once, while a
    // played advert stays pending until its callbacks come.
    ads.SetDelivery({.frames = 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ScriptedAdOutcomes::Name(c.kind)) + " " +
                     std::string(ScriptedAdOutcomes::Name(c.outcome)));
        ASSERT_TRUE(outcomes.Queue(c.kind, c.outcome));
        Seen direct, onMain;
        auto stream = Show(c.kind);
        auto a = Record(stream, direct);
        // Two subscribers share one stream, which must still count as a single request in the
        // totals below.
        auto b = Record(stream.ObserveOnMainThread(), onMain);
        EXPECT_EQ(direct.Settled(), c.atOnce);
        // Three frames bring the callbacks, and the fourth drains them to the main-thread
        // subscriber.
        host.Step(4);
        for (const Seen* seen : {&direct, &onMain}) {
            EXPECT_EQ(seen->values, c.error.empty() ? 1 : 0);
            EXPECT_EQ(seen->completions, c.error.empty() ? 1 : 0);
            EXPECT_EQ(seen->errors, c.error.empty() ? std::vector<std::string>{}
                                                    : std::vector{std::string(c.error)});
        }
    }
    // One request per table row, with the refused ones counted too.
    EXPECT_EQ(ads.Requests(AdKind::Rewarded), 5u);
    EXPECT_EQ(ads.Requests(AdKind::Interstitial), 3u);
}

TEST_F(ScriptedAdClientTest, AnEmptyQueueFallsBackToTheClientsDefaultPerKind) {
    // Shown is not an outcome of a rewarded video, nor Offline one of an interstitial. Both calls
    // are turned down and leave the defaults alone, so the next rewarded video still pays.
    EXPECT_FALSE(ads.SetDefault(AdKind::Rewarded, AdOutcome::Shown));
    EXPECT_FALSE(ads.SetDefault(AdKind::Interstitial, AdOutcome::Offline));
    Seen rewardByDefault;
    auto first = Record(ads.ShowRewardedVideo(), rewardByDefault);
    EXPECT_EQ(rewardByDefault.values, 1);

    ASSERT_TRUE(ads.SetDefault(AdKind::Rewarded, AdOutcome::EarlyClose));
    // Each kind has its own queue, and a queued outcome serves one request. The first video takes
    // Reward and the second falls back to EarlyClose; the interstitials likewise go from Failed to
    // their default, Shown.
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
    outcomes.Queue(AdKind::Interstitial, AdOutcome::Failed);
    Seen queued, fallback, interstitial, shownByDefault;
    auto s1 = Record(ads.ShowRewardedVideo(), queued);
    auto s2 = Record(ads.ShowRewardedVideo(), fallback);
    auto s3 = Record(ads.ShowInterstitial(), interstitial);
    auto s4 = Record(ads.ShowInterstitial(), shownByDefault);
    EXPECT_EQ(queued.values, 1);
    EXPECT_EQ(fallback.errors, std::vector<std::string>{std::string(AdFailure::EarlyClose)});
    EXPECT_EQ(interstitial.errors,
              std::vector<std::string>{std::string(AdFailure::FailedToReceiveAd)});
    EXPECT_EQ(shownByDefault.values, 1);
}

TEST_F(ScriptedAdClientTest, RawCallbackOrderDecidesAndNeverPaysTwice) {
    using enum ScriptedAdClient::Callbacks;
    struct Case {
        ScriptedAdClient::Callbacks callbacks;
        int values;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {RewardThenClose, 1, {}},
        {CloseThenReward, 0, {std::string(AdFailure::EarlyClose)}},
        {RewardTwice, 1, {}},
        {Never, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.callbacks));
        ads.SetDelivery({.callbacks = c.callbacks});
        Seen seen;
        auto s = Record(ads.ShowRewardedVideo().ObserveOnMainThread(), seen);
        // Enough frames for late or repeated callbacks to arrive, so a second payment would be
        // caught, and Never is seen to stay pending.
        host.Step(60);
        EXPECT_EQ(seen.values, c.values);
        // A paid stream gives one value and one completion, so the same number serves for both.
        EXPECT_EQ(seen.completions, c.values);
        EXPECT_EQ(seen.errors, c.errors);
    }
}

TEST_F(ScriptedAdClientTest, LateCallbacksComeAfterTheGivenNumberOfFrames) {
    ads.SetDelivery({.frames = 3});
    Seen direct, onMain;
    // One request seen two ways: the direct subscriber is called in the frame of the callback, but
    // the queued one waits for the following frame, since that frame's drain has already passed.
    auto stream = ads.ShowRewardedVideo();
    auto a = Record(stream, direct);
    auto b = Record(stream.ObserveOnMainThread(), onMain);
    host.Step(2);
    EXPECT_EQ(direct.values, 0);
    host.Step();  // the third update calls back
    EXPECT_EQ(direct.values, 1);
    EXPECT_EQ(onMain.values, 0);
    host.Step();  // and the next drain delivers
    EXPECT_EQ(onMain.values, 1);
}

TEST_F(ScriptedAdClientTest, CallbacksFromAnotherThreadReachTheMainThreadAtTheDrain) {
    ads.SetDelivery({.frames = 1, .otherThread = true});
    outcomes.Queue(AdKind::Rewarded, AdOutcome::EarlyClose);
    Seen shown, early;
    auto a = Record(ads.ShowInterstitial().ObserveOnMainThread(), shown);
    auto b = Record(ads.ShowRewardedVideo().ObserveOnMainThread(), early);
    host.Step();
    // Without this wait the next two checks could pass merely because the other thread was slow.
    // After it, the callbacks have run and their results can only be sitting in the main-thread
    // queue.
    ads.WaitForDeliveries();
    EXPECT_FALSE(shown.Settled());
    EXPECT_FALSE(early.Settled());
    host.Step();
    EXPECT_EQ(shown.values, 1);
    // Checked only for the interstitial, because Record notes the thread on completion and not on
    // an error.
    EXPECT_FALSE(shown.offMain);
    EXPECT_EQ(early.errors, std::vector<std::string>{std::string(AdFailure::EarlyClose)});
}

TEST_F(ScriptedAdClientTest, CountsAndReportsEveryRequestAndResult) {
    std::vector<std::string> lines;
    ads.SetListener([&](const std::string& line) { lines.push_back(line); });
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Offline);
    Seen offline, shown;
    auto a = Record(ads.ShowRewardedVideo(), offline);
    auto b = Record(ads.ShowInterstitial(), shown);
    ads.ShowBanner();

    NativeAd got;
    auto native = ads.RequestNativeAd("native-1").Subscribe([&](const NativeAd& ad) { got = ad; });
    ASSERT_EQ(got.images.size(), 1u);
    EXPECT_TRUE(got.images[0]->HasPixels());
    EXPECT_EQ(got.headline, "ほしふるソラネ 公式PR");
    engine::SceneObject& headline = host.GetWorld().CreateObject("Headline");
    engine::SceneObject& picture = host.GetWorld().CreateObject("Picture");
    ads.RegisterNativeAdViews(headline, {&picture});

    // With no native advert set, the next native request must fail and be reported as "none".
    ads.SetNativeAd(std::nullopt);
    std::string nativeError;
    auto none =
        ads.RequestNativeAd("native-2")
            .Subscribe([](const NativeAd&) {},
                       [&](std::exception_ptr e) { nativeError = AdError::TextOf(e); }, nullptr);
    EXPECT_EQ(nativeError, AdFailure::FailedToReceiveAd);
    host.Step();

    EXPECT_EQ(ads.BannersShown(), 1u);
    EXPECT_EQ(ads.NativeRequests(), 2u);
    EXPECT_EQ(ads.NativeViewRegistrations(), 1u);
    EXPECT_EQ(ads.LastNativeUnitId(), "native-2");
    // The result lines come last, even for the offline video whose stream failed within the call:
    // results are reported when the frame runs, after the requests made before it. The request
    // line names the scripted outcome, the result line the error text.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Ad rewarded request: offline",
                         "Ad interstitial request: shown",
                         "Ad banner shown",
                         "Ad native request (native-1): ほしふるソラネ 公式PR",
                         "Ad native views: Headline, 1 image(s)",
                         "Ad native request (native-2): none",
                         "Ad rewarded result: NetworkNotReachable",
                         "Ad interstitial result: shown",
                     }));
}

}  // namespace
}  // namespace services
