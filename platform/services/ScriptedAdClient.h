#pragma once
// The ad client of driver runs and tests: it shows nothing and answers each request with
// the next outcome queued in Services::AdOutcomes() (a driver script's `ad ...` steps), or
// with its own default (a reward, a shown interstitial) when none is queued.
//
//   services::ScriptedAdClient ads;
//   ads.SetDelivery({.frames = 2, .otherThread = true});
//   ads.ShowRewardedVideo().ObserveOnMainThread().Subscribe(...);
//   host.Step(2);
//   ads.WaitForDeliveries();     // the thread has called back; the next drain delivers
//
// Reward, EarlyClose, Failed and Shown play as the network's raw callbacks and go through
// AdRequest, so they keep its settle-once rules: Reward is the reward then the close,
// EarlyClose and Shown a close, Failed a load failure. NotLoaded and Offline are refusals:
// they fail in the call, whatever the delivery settings. The delivery settings make the bad
// cases: callbacks after some frames, from a thread of their own, in another order or
// never. A listener gets one line per request ("Ad rewarded request: earlyclose") and one
// per result, on the main thread ("Ad rewarded result: NotProvideReward_EarlyClose").
// Not supported: several banners (they are only counted), failing the banner.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rx/CompositeDisposable.h"
#include "platform/services/AdClient.h"
#include "platform/services/AdRequest.h"
#include "platform/services/ScriptedAdOutcomes.h"

namespace services {

class ScriptedAdClient final : public AdClient {
public:
    using Listener = std::function<void(const std::string& line)>;

    // How a rewarded video's raw callbacks come when it is played to the reward.
    enum class Callbacks {
        RewardThenClose,  // as the network does
        CloseThenReward,  // the close first: an early close, the late reward ignored
        RewardTwice,      // a duplicate reward: paid once
        Never,            // nothing at all, for every played outcome: the request never settles
    };
    struct Delivery {
        int frames = 0;            // frame updates to wait before calling back
        bool otherThread = false;  // call back from a thread of their own
        Callbacks callbacks = Callbacks::RewardThenClose;
    };

    ScriptedAdClient();
    // Joins the delivery threads still running.
    ~ScriptedAdClient() override;
    ScriptedAdClient(const ScriptedAdClient&) = delete;
    ScriptedAdClient& operator=(const ScriptedAdClient&) = delete;

    rx::Observable<rx::Unit> ShowRewardedVideo() override;
    rx::Observable<rx::Unit> ShowInterstitial() override;
    void ShowBanner() override;
    // Delivers the configured advert when subscribed, or fails with "FailedToReceiveAd".
    rx::Observable<NativeAd> RequestNativeAd(std::string_view unitId) override;
    void RegisterNativeAdViews(engine::SceneObject& headlineView,
                               const std::vector<engine::SceneObject*>& imageViews) override;

    // False (and nothing changed) for an outcome that cannot end that kind of advert.
    bool SetDefault(AdKind kind, AdOutcome outcome);
    void SetDelivery(Delivery delivery) { delivery_ = delivery; }
    // None: every native request fails.
    void SetNativeAd(std::optional<NativeAd> ad) { nativeAd_ = std::move(ad); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    // Blocks until every delivery thread started so far has made its callbacks.
    void WaitForDeliveries();

    size_t Requests(AdKind kind) const {
        return kind == AdKind::Rewarded ? rewardedRequests_ : interstitialRequests_;
    }
    size_t BannersShown() const { return banners_; }
    size_t NativeRequests() const { return nativeRequests_; }
    const std::string& LastNativeUnitId() const { return lastNativeUnitId_; }
    size_t NativeViewRegistrations() const { return nativeRegistrations_; }

    // The advert native requests get unless SetNativeAd changed it: one small picture and
    // the headline "ほしふるソラネ 公式PR".
    static NativeAd DefaultNativeAd();

private:
    enum class Raw { Reward, Close, FailedToLoad };

    rx::Observable<rx::Unit> Show(AdKind kind);
    std::vector<Raw> CallbacksFor(AdOutcome outcome) const;
    void Play(std::shared_ptr<AdRequest> request, std::vector<Raw> callbacks, bool otherThread);
    void Report(AdKind kind, const std::shared_ptr<AdRequest>& request);
    void Say(const std::string& line) const;

    AdOutcome defaultRewarded_ = AdOutcome::Reward;
    AdOutcome defaultInterstitial_ = AdOutcome::Shown;
    Delivery delivery_;
    std::optional<NativeAd> nativeAd_;
    Listener listener_;
    size_t rewardedRequests_ = 0;
    size_t interstitialRequests_ = 0;
    size_t banners_ = 0;
    size_t nativeRequests_ = 0;
    std::string lastNativeUnitId_;
    size_t nativeRegistrations_ = 0;
    std::vector<std::thread> threads_;
    rx::CompositeDisposable pending_;  // frame waits and the result lines
};

}  // namespace services
