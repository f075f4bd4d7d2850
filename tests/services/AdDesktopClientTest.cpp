/*
 * Drives the desktop advert client inside a virtual host and checks both what a player would see
 * and what the result streams deliver. The fixture lays a full-screen button under the adverts and
 * counts its presses, so a tap that leaks through an advert shows up. Most tests request an
 * advert, move time on by frames or seconds, tap through the pointer dispatcher's button list, and
 * compare the recorded values, completions and errors. Time moves only when the host is stepped,
 * so each expectation depends on the steps before it.
 */
#include "platform/services/DesktopAdClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"
#include "services/AdStreamRecord.h"

namespace services {
namespace {

using test::Record;
using test::Seen;

// A game screen under the adverts: one full-screen button that must not be reachable while
// an advert shows.
class DesktopAdClientTest : public ::testing::Test {
protected:
    DesktopAdClientTest() {
        engine::SceneObject& under = world().CreateObject("Under");
        under.SetSize({750, 1334});
        under.AddComponent<engine::Image>();
        under.AddComponent<engine::Button>()
            .OnClick()
            .Subscribe([this] { ++underPresses; })
            .AddTo(bag);
    }

    engine::World& world() { return host.GetWorld(); }

    // Taps where the driver would see a reachable button whose path ends in `suffix`.
    bool Tap(const std::string& suffix) {
        for (const auto& b : engine::PointerDispatcher::InteractableButtons(world())) {
            // A covered button is treated as missing: the call returns false instead of feeding a
            // tap that would land on whatever lies above it.
            if (b.reachable && b.path.ends_with(suffix)) {
                world().GetInput().FeedTap(b.center);
                host.Step(2);  // down in the first frame, up (the press) in the second
                return true;
            }
        }
        return false;
    }

    engine::VirtualHost host;
    // Declared after the host and so destroyed before it, while the world that owns the button
    // still exists.
    rx::CompositeDisposable bag;
    int underPresses = 0;
};

TEST_F(DesktopAdClientTest, WatchedToTheEndPaysOnceAndTheCloseButtonEndsTheAdvert) {
    DesktopAdClient ads(world());
    Seen seen;
    // The stream is observed on the main thread, so its value arrives with a later frame and not
    // inside the client's own callback.
    auto s = Record(ads.ShowRewardedVideo().ObserveOnMainThread(), seen);
    ASSERT_TRUE(ads.Showing());
    ASSERT_TRUE(world().FindObject("AdLayer/FullScreen/RewardedAd"));
    EXPECT_EQ(ads.Showing()->CountdownText(), "あと5秒");

    host.RunSeconds(2.0);
    EXPECT_EQ(ads.Showing()->CountdownText(), "あと3秒");
    // 2.0 + 2.9 = 4.9 s, just short of the five-second countdown, and the next 0.2 s takes it to
    // 5.1 s. The 0.1 s margin on either side keeps the checks off the exact frame where the reward
    // falls.
    host.RunSeconds(2.9);
    EXPECT_EQ(seen.values, 0);
    host.RunSeconds(0.2);
    EXPECT_EQ(seen.values, 1);
    EXPECT_EQ(seen.completions, 1);
    ASSERT_TRUE(ads.Showing()) << "the reward does not close the advert";
    EXPECT_EQ(ads.Showing()->CountdownText(), "報酬を獲得しました");

    ASSERT_TRUE(Tap("RewardedAd/Close"));
    // Tap has already run the press; one more frame passes before the advert's object must be gone
    // from the scene.
    host.Step();
    EXPECT_FALSE(ads.Showing());
    EXPECT_FALSE(world().FindObject("AdLayer/FullScreen/RewardedAd"));
    EXPECT_EQ(seen.values, 1);
    EXPECT_TRUE(seen.errors.empty());
    // The tap that closed the advert must not also press the game's button beneath it.
    EXPECT_EQ(underPresses, 0);
}

TEST_F(DesktopAdClientTest, ClosingBeforeTheRewardIsAnEarlyCloseAndTheNextVideoPlays) {
    DesktopAdClient ads(world());
    Seen seen;
    auto s = Record(ads.ShowRewardedVideo().ObserveOnMainThread(), seen);
    host.RunSeconds(2.0);
    ASSERT_TRUE(Tap("RewardedAd/Close"));
    host.Step();
    EXPECT_EQ(seen.errors, std::vector<std::string>{std::string(AdFailure::EarlyClose)});
    host.RunSeconds(6.0);  // the countdown ended with the advert: no late reward
    EXPECT_EQ(seen.values, 0);
    EXPECT_FALSE(ads.Showing());

    Seen next;
    auto n = Record(ads.ShowRewardedVideo(), next);
    EXPECT_TRUE(ads.Showing());
    // The second request has a countdown of its own, starting from five seconds again. This stream
    // is recorded without the main-thread hop, so no extra frame is needed.
    host.RunSeconds(5.1);
    EXPECT_EQ(next.values, 1);
}

// Each client is asked twice, because a setting may spoil only the first request. No frame is
// stepped in between, so a refusal must already be in the stream when Record returns.
TEST_F(DesktopAdClientTest, SettingsFailRequestsAtOnceNotLoadedFirst) {
    using Settings = DesktopAdClient::Settings;
    const std::string notLoaded(AdFailure::IsNotLoadedRewardMovie);
    const std::string offline(AdFailure::NetworkNotReachable);
    struct Case {
        const char* name;
        Settings settings;
        AdKind kind;
        std::string first, second;  // empty: the advert shows
    };
    // With offline and notLoaded both set, the first rewarded request fails as not loaded, which
    // uses that setting up, and the second gets as far as the offline check. With
    // notLoadedPersists the setting is not used up, so both requests fail alike.
    const Case cases[] = {
        {"not loaded, then loaded", {.notLoaded = true}, AdKind::Rewarded, notLoaded, ""},
        {"not loaded beats offline",
         {.offline = true, .notLoaded = true},
         AdKind::Rewarded,
         notLoaded,
         offline},
        {"never loads",
         {.notLoaded = true, .notLoadedPersists = true},
         AdKind::Rewarded,
         notLoaded,
         notLoaded},
        {"offline", {.offline = true}, AdKind::Rewarded, offline, offline},
        {"interstitial not loaded",
         {.notLoaded = true},
         AdKind::Interstitial,
         std::string(AdFailure::IsNotLoadedInterstitial),
         ""},
        {"interstitial offline",
         {.offline = true},
         AdKind::Interstitial,
         std::string(AdFailure::FailedToReceiveAd),
         std::string(AdFailure::FailedToReceiveAd)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that neither a used-up setting nor an advert still showing
        // from the last case affects this one.
        DesktopAdClient ads(world(), c.settings);
        for (const std::string& want : {c.first, c.second}) {
            Seen seen;
            auto s = Record(
                c.kind == AdKind::Rewarded ? ads.ShowRewardedVideo() : ads.ShowInterstitial(),
                seen);
            EXPECT_EQ(seen.errors, want.empty() ? std::vector<std::string>{} : std::vector{want});
            EXPECT_EQ(ads.Showing() != nullptr, want.empty());
        }
    }
}

TEST_F(DesktopAdClientTest, InterstitialEndsWhenClosedAndASecondRequestWhileShowingIsRefused) {
    DesktopAdClient ads(world());
    Seen shown, refusedVideo, refusedInterstitial;
    auto a = Record(ads.ShowInterstitial(), shown);
    auto b = Record(ads.ShowRewardedVideo(), refusedVideo);
    auto c = Record(ads.ShowInterstitial(), refusedInterstitial);
    // The refusal carries the not-loaded text of the kind that was asked for, not of the
    // interstitial on screen.
    EXPECT_EQ(refusedVideo.errors,
              std::vector<std::string>{std::string(AdFailure::IsNotLoadedRewardMovie)});
    EXPECT_EQ(refusedInterstitial.errors,
              std::vector<std::string>{std::string(AdFailure::IsNotLoadedInterstitial)});
    host.RunSeconds(10.0);
    EXPECT_EQ(shown.values, 0) << "an interstitial ends only when closed";
    ASSERT_TRUE(Tap("InterstitialAd/Close"));
    // Recorded directly, so the value is there once the tap's two frames have run; the scene
    // object is checked one frame later.
    EXPECT_EQ(shown.values, 1);
    EXPECT_EQ(shown.completions, 1);
    host.Step();
    EXPECT_FALSE(world().FindObject("AdLayer/FullScreen/InterstitialAd"));
}

TEST_F(DesktopAdClientTest, AdvertsStayAboveEverythingOpenedLaterAndTheBannerSitsAtTheBottom) {
    DesktopAdClient ads(world());
    ads.ShowBanner();
    ads.ShowBanner();
    ASSERT_TRUE(ads.Banner());
    // Showing the banner twice must leave one strip, not two stacked ones.
    EXPECT_EQ(world().FindObject("AdLayer/Banners")->ChildCount(), 1u);
    engine::Rect strip = ads.Banner()->WorldRect();
    // World coordinates have their origin at the screen's centre with y pointing up, so the bottom
    // edge of a 1334-high screen is at -667.
    EXPECT_FLOAT_EQ(strip.y, -1334.0f / 2);
    EXPECT_FLOAT_EQ(strip.width, 750.0f);
    auto* text = ads.Banner()->GetComponentInChildren<engine::TextLabel>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->Text().starts_with("広告"));

    Seen seen;
    auto s = Record(ads.ShowRewardedVideo(), seen);
    // A dialog opened later, in the survivors' scene and in a newer scene.
    world().CreateObject("Dialog(Clone)", &world().SurvivorScene()).SetSize({750, 1334});
    world().CreateScene("Later");
    engine::SceneObject& later = world().CreateObject("LaterButton");
    later.SetSize({750, 1334});
    later.AddComponent<engine::Image>();
    later.AddComponent<engine::Button>();
    host.Step();
    // The dialog was added to this scene after the advert layer, yet the layer must be the last
    // root again after a frame, as later roots lie on top.
    EXPECT_EQ(world().SurvivorScene().Roots().back()->Name(), "AdLayer");

    // Starts as false so that a close button absent from the list fails the test as well as a
    // covered one.
    bool closeReachable = false;
    for (const auto& b : engine::PointerDispatcher::InteractableButtons(world())) {
        if (b.path.ends_with("RewardedAd/Close")) closeReachable = b.reachable;
        if (b.path == "Under" || b.path == "LaterButton") {
            EXPECT_FALSE(b.reachable) << b.path;
        }
    }
    EXPECT_TRUE(closeReachable);
    // The screen's centre lies inside both full-screen buttons and the advert. The advert must
    // take the tap without closing.
    world().GetInput().FeedTap({0, 0});
    host.Step(2);
    EXPECT_EQ(underPresses, 0);
    EXPECT_TRUE(ads.Showing());
}

TEST_F(DesktopAdClientTest, NativeAdvertHasAPictureAndAHeadlineAndBadgesItsView) {
    DesktopAdClient ads(world());
    NativeAd got;
    auto s = ads.RequestNativeAd("unit").Subscribe([&](const NativeAd& ad) { got = ad; });
    // Checked with no frame in between: the native advert is delivered during Subscribe.
    ASSERT_EQ(got.images.size(), 1u);
    ASSERT_TRUE(got.images[0]);
    EXPECT_TRUE(got.images[0]->HasPixels());
    EXPECT_FALSE(got.headline.empty());

    engine::SceneObject& headline = world().CreateObject("Headline");
    headline.SetSize({400, 60});
    engine::SceneObject& picture = world().CreateObject("Picture");
    ads.RegisterNativeAdViews(headline, {&picture});
    // Registering the same views again, as a reused list cell might, must not add a second badge.
    ads.RegisterNativeAdViews(headline, {&picture});
    ASSERT_EQ(headline.ChildCount(), 1u);
    auto* badge = headline.Child(0).GetComponentInChildren<engine::TextLabel>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Text(), "広告");

    DesktopAdClient offline(world(), {.offline = true});
    std::string error;
    auto e = offline.RequestNativeAd("unit").Subscribe(
        [](const NativeAd&) {}, [&](std::exception_ptr x) { error = AdError::TextOf(x); }, nullptr);
    EXPECT_EQ(error, AdFailure::NetworkNotReachable);
}

}  // namespace
}  // namespace services
