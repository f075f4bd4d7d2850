/*
 * Plays ads from a script: each request gets an outcome chosen in advance and no real ad is shown.
 * Show picks the outcome, fails the request directly when the ad is not loaded or the network is
 * off, and otherwise has Play fire the raw callbacks listed by CallbacksFor, at once or some
 * frames later, on this thread or another. The caller watches the AdRequest's result. Transcript
 * lines go through Say to an optional listener.
 */
#include "platform/services/ScriptedAdClient.h"

#include <cstdint>
#include <utility>

#include "platform/engine/SceneObject.h"
#include "platform/rx/Sources.h"
#include "platform/services/Services.h"

namespace services {

namespace {

std::string Line(AdKind kind, std::string_view what, std::string_view detail) {
    std::string line = "Ad ";
    line += ScriptedAdOutcomes::Name(kind);
    line += ' ';
    line += what;
    line += ": ";
    line += detail;
    return line;
}

}  // namespace

ScriptedAdClient::ScriptedAdClient() : nativeAd_(DefaultNativeAd()) {}

ScriptedAdClient::~ScriptedAdClient() {
    // A std::thread destroyed while still joinable ends the program, so the deliveries are joined
    // before threads_ goes away.
    WaitForDeliveries();
}

NativeAd ScriptedAdClient::DefaultNativeAd() {
    constexpr int kSide = 8;
    std::vector<uint8_t> pixels;
    // 8 by 8 pixels of four bytes each, 256 bytes in all.
    pixels.reserve(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {0xF4, 0xA6, 0xC8, 0xFF});
    NativeAd ad;
    ad.images.push_back(
        engine::Texture::Create("ScriptedNativeAd", kSide, kSide, std::move(pixels)));
    ad.headline = "ほしふるソラネ 公式PR";
    return ad;
}

bool ScriptedAdClient::SetDefault(AdKind kind, AdOutcome outcome) {
    // A refused outcome leaves the current default as it was.
    if (!ScriptedAdOutcomes::Allowed(kind, outcome)) return false;
    (kind == AdKind::Rewarded ? defaultRewarded_ : defaultInterstitial_) = outcome;
    return true;
}

rx::Observable<rx::Unit> ScriptedAdClient::ShowRewardedVideo() {
    // Counted before the outcome is known, so requests that fail are included.
    ++rewardedRequests_;
    return Show(AdKind::Rewarded);
}

rx::Observable<rx::Unit> ScriptedAdClient::ShowInterstitial() {
    ++interstitialRequests_;
    return Show(AdKind::Interstitial);
}

rx::Observable<rx::Unit> ScriptedAdClient::Show(AdKind kind) {
    std::optional<AdOutcome> queued;
    // An outcome queued for this kind takes precedence; the default applies when there is no queue
    // or it has nothing for the kind.
    if (ScriptedAdOutcomes* outcomes = Services::AdOutcomes()) queued = outcomes->Next(kind);
    AdOutcome outcome =
        queued.value_or(kind == AdKind::Rewarded ? defaultRewarded_ : defaultInterstitial_);
    Say(Line(kind, "request", ScriptedAdOutcomes::Name(outcome)));

    auto request = AdRequest::Create(kind);
    if (outcome == AdOutcome::NotLoaded) {
        request->Fail(kind == AdKind::Rewarded ? AdFailure::IsNotLoadedRewardMovie
                                               : AdFailure::IsNotLoadedInterstitial);
    } else if (outcome == AdOutcome::Offline) {
        request->Fail(AdFailure::NetworkNotReachable);
    }
    // Subscribes before Play can run, so the result line does not depend on how soon the callbacks
    // come.
    Report(kind, request);
    if (!request->Settled()) {
        // The callbacks and the thread choice are taken now, so changing delivery_ while a request
        // waits does not alter how that request is played.
        std::vector<Raw> callbacks = CallbacksFor(outcome);
        const bool otherThread = delivery_.otherThread;
        if (delivery_.frames <= 0) {
            Play(request, std::move(callbacks), otherThread);
        } else {
            int64_t frames = delivery_.frames;
            // With frames = 3 the filter first lets n = 2 through, and First then ends the stream
            // so that Play runs once. The lambda's copy of the shared pointer keeps the request
            // alive while it waits.
            rx::EveryUpdate()
                .Where([frames](int64_t n) { return n + 1 >= frames; })
                .First()
                .Subscribe([this, request, callbacks, otherThread] {
                    Play(request, callbacks, otherThread);
                })
                .AddTo(pending_);
        }
    }
    return request->Result();
}

std::vector<ScriptedAdClient::Raw> ScriptedAdClient::CallbacksFor(AdOutcome outcome) const {
    // With an empty list Play has nothing to call, which imitates an ad that never reports back.
    if (delivery_.callbacks == Callbacks::Never) return {};
    switch (outcome) {
        case AdOutcome::Reward:
            // Apart from Never, the callback mode matters only for a reward: Failed under
            // RewardTwice still gives a single FailedToLoad.
            switch (delivery_.callbacks) {
                case Callbacks::CloseThenReward:
                    return {Raw::Close, Raw::Reward};
                case Callbacks::RewardTwice:
                    return {Raw::Reward, Raw::Reward, Raw::Close};
                default:
                    return {Raw::Reward, Raw::Close};
            }
        case AdOutcome::Failed:
            return {Raw::FailedToLoad};
        default:  // EarlyClose, Shown
            return {Raw::Close};
    }
}

void ScriptedAdClient::Play(std::shared_ptr<AdRequest> request, std::vector<Raw> callbacks,
                            bool otherThread) {
    // The closure owns the request and the list, because another thread may still be using them
    // after Show has returned.
    auto call = [request = std::move(request), callbacks = std::move(callbacks)] {
        for (Raw raw : callbacks) {
            switch (raw) {
                case Raw::Reward:
                    request->OnRewardGranted();
                    break;
                case Raw::Close:
                    request->OnClosed();
                    break;
                case Raw::FailedToLoad:
                    request->OnFailedToLoad();
                    break;
            }
        }
    };
    if (otherThread) {
        threads_.emplace_back(std::move(call));
    } else {
        call();
    }
}

void ScriptedAdClient::Report(AdKind kind, const std::shared_ptr<AdRequest>& request) {
    // Without a listener or a current FrameScheduler no result line is produced; the request
    // itself goes on.
    if (!listener_ || !rx::FrameScheduler::Current()) return;
    // Callbacks may be played on another thread, so the result is brought back to the main thread
    // before the listener is called.
    request->Result()
        .ObserveOnMainThread()
        .Subscribe(
            [this, kind] {
                Say(Line(kind, "result", kind == AdKind::Rewarded ? "reward" : "shown"));
            },
            [this, kind](std::exception_ptr e) { Say(Line(kind, "result", AdError::TextOf(e))); },
            nullptr)
        .AddTo(pending_);
}

void ScriptedAdClient::WaitForDeliveries() {
    for (std::thread& t : threads_) t.join();
    // Joining a thread twice throws, so the list is emptied; a later call, such as the
    // destructor's, then joins only newer threads.
    threads_.clear();
}

void ScriptedAdClient::ShowBanner() {
    ++banners_;
    Say("Ad banner shown");
}

rx::Observable<NativeAd> ScriptedAdClient::RequestNativeAd(std::string_view unitId) {
    ++nativeRequests_;
    lastNativeUnitId_ = unitId;
    Say("Ad native request (" + lastNativeUnitId_ +
        "): " + (nativeAd_ ? nativeAd_->headline : "none"));
    // The ad is captured by value, so replacing nativeAd_ later does not change what this request
    // yields. Each subscriber is answered inside its Subscribe call, which leaves nothing to
    // cancel and makes the empty subscription enough.
    return rx::Observable<NativeAd>([ad = nativeAd_](std::shared_ptr<rx::Observer<NativeAd>> o) {
        if (ad) {
            o->OnNext(*ad);
            o->OnCompleted();
        } else {
            o->OnError(std::make_exception_ptr(AdError(std::string(AdFailure::FailedToReceiveAd))));
        }
        return rx::Subscription::Empty();
    });
}

void ScriptedAdClient::RegisterNativeAdViews(engine::SceneObject& headlineView,
                                             const std::vector<engine::SceneObject*>& imageViews) {
    // The views are only counted and named in the transcript; no pointer to them is kept.
    ++nativeRegistrations_;
    Say("Ad native views: " + headlineView.Name() + ", " + std::to_string(imageViews.size()) +
        " image(s)");
}

void ScriptedAdClient::Say(const std::string& line) const {
    if (listener_) listener_(line);
}

}  // namespace services
