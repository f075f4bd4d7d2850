#pragma once
// The ad network client: rewarded videos, interstitials, the banner and native adverts.
// The game asks through AdManager; the host decides which client that is (the desktop's
// stand-in adverts in a window, the scripted one in driver runs and tests).
//
//   client.ShowRewardedVideo()
//       .ObserveOnMainThread()                   // results may come from another thread
//       .Subscribe([](rx::Unit) {}, [](std::exception_ptr e) { ... AdError::TextOf(e) ... },
//                  [this] { Reward(); });
//
// ShowRewardedVideo fails at once with "IsNotLoadedRewardMovie" when no video is loaded
// (tested first) and with "NetworkNotReachable" when offline; otherwise the video plays and
// the stream delivers one value and completes as soon as the reward is granted, or fails
// with "NotProvideReward_EarlyClose" (closed before the reward) or "FailedToReceiveAd".
// ShowInterstitial fails at once with "IsNotLoadedInterstitial" when none is loaded,
// otherwise delivers one value and completes when the player closes it, or fails with
// "FailedToReceiveAd". After a failure or an early close the client starts loading the next
// advert of that kind. Each request settles exactly once (one value and completion, or one
// error), whatever order or thread the network's own callbacks come in.
// Results may be delivered on another thread: callers must ObserveOnMainThread. The calls
// themselves are made on the main thread.
// Not supported: several banners, banner positions other than the bottom.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"

namespace services {

// The failure texts, exactly as the game compares them.
struct AdFailure {
    static constexpr std::string_view IsNotLoadedRewardMovie = "IsNotLoadedRewardMovie";
    static constexpr std::string_view NetworkNotReachable = "NetworkNotReachable";
    static constexpr std::string_view FailedToReceiveAd = "FailedToReceiveAd";
    static constexpr std::string_view EarlyClose = "NotProvideReward_EarlyClose";
    static constexpr std::string_view IsNotLoadedInterstitial = "IsNotLoadedInterstitial";
};

// A failure of an advert request; what() is one of the AdFailure texts.
class AdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The text of an error delivered by a show stream: what() of an AdError (or of any
    // other exception), "" for none.
    static std::string TextOf(std::exception_ptr error);
};

// A loaded native advert: its pictures and headline. The widgets that show it are
// registered with the client (the network counts impressions and taps on them).
struct NativeAd {
    std::vector<std::shared_ptr<const engine::Texture>> images;
    std::string headline;
};

class AdClient {
public:
    virtual ~AdClient() = default;

    virtual rx::Observable<rx::Unit> ShowRewardedVideo() = 0;
    virtual rx::Observable<rx::Unit> ShowInterstitial() = 0;
    // Shows the banner; nothing to observe.
    virtual void ShowBanner() = 0;
    // Delivers one loaded advert of the unit and completes, or fails (no advert, offline).
    virtual rx::Observable<NativeAd> RequestNativeAd(std::string_view unitId) = 0;
    virtual void RegisterNativeAdViews(engine::SceneObject& headlineView,
                                       const std::vector<engine::SceneObject*>& imageViews) = 0;
};

}  // namespace services
