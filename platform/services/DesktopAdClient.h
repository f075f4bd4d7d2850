#pragma once
// The ad client of the desktop: stand-in adverts drawn by the engine's own widgets in the
// World, above everything else (DesktopAdLayer), so the renderer shows them in the window
// and the headless host can press them.
//
//   services::DesktopAdClient ads(world, {.videoSeconds = 5});
//   ads.ShowBanner();                          // a strip at the bottom of the screen
//   ads.ShowRewardedVideo().ObserveOnMainThread().Subscribe(...);
//
// A rewarded video is a full-screen advert with a countdown ("あと5秒"): when it ends the
// reward is granted (one value and completion) and the close button ("×") ends the advert;
// closed before that it is an early close. An interstitial shows until it is closed. The
// banner is a strip reading "広告"; a native advert is a picture made here and a headline,
// and registering its headline view adds a small "広告" badge to it.
// Settings: `notLoaded` finds no video or interstitial loaded, so the first request of each
// kind fails ("IsNotLoadedRewardMovie" before any other check, "IsNotLoadedInterstitial");
// loading the next one then succeeds unless `notLoadedPersists`. `offline` fails every
// rewarded video with "NetworkNotReachable" (once one is loaded), interstitials with
// "FailedToReceiveAd" and native requests with "NetworkNotReachable". While one full-screen
// advert shows, a second request of either kind finds nothing loaded and fails with that
// kind's not-loaded text: the video in use pays once.
// Everything runs on the main thread and the frame clock. Calls need `world` alive; the
// client itself may outlive it.
// Not supported: several banners, hiding the banner, network delays.
#include <memory>

#include "platform/engine/Handle.h"
#include "platform/engine/Texture.h"
#include "platform/services/AdClient.h"
#include "platform/services/DesktopAdLayer.h"
#include "platform/services/DesktopAdOverlay.h"

namespace engine {
class World;
}

namespace services {

class DesktopAdClient final : public AdClient {
public:
    // The banner's strip over the bottom of the reference screen; screens keep their buttons
    // above it.
    static constexpr float kBannerHeight = 100.0f;

    struct Settings {
        double videoSeconds = 5.0;
        bool offline = false;
        bool notLoaded = false;
        bool notLoadedPersists = false;
    };

    explicit DesktopAdClient(engine::World& world);
    DesktopAdClient(engine::World& world, Settings settings);
    // Takes its adverts off the screen; a request still showing never settles.
    ~DesktopAdClient() override;
    DesktopAdClient(const DesktopAdClient&) = delete;
    DesktopAdClient& operator=(const DesktopAdClient&) = delete;

    rx::Observable<rx::Unit> ShowRewardedVideo() override;
    rx::Observable<rx::Unit> ShowInterstitial() override;
    void ShowBanner() override;
    rx::Observable<NativeAd> RequestNativeAd(std::string_view unitId) override;
    void RegisterNativeAdViews(engine::SceneObject& headlineView,
                               const std::vector<engine::SceneObject*>& imageViews) override;

    // The full-screen advert now showing, or null.
    DesktopAdOverlay* Showing() const;
    engine::SceneObject* Banner() const { return banner_.Get(); }

    // The picture of the stand-in adverts: a small pink-to-violet gradient with a star.
    static std::shared_ptr<const engine::Texture> StandInPicture();

private:
    rx::Observable<rx::Unit> Show(AdKind kind);
    DesktopAdLayer& Layer();

    engine::World* world_;
    Settings settings_;
    bool rewardedLoaded_;
    bool interstitialLoaded_;
    engine::Handle<DesktopAdLayer> layer_;
    engine::Handle<engine::SceneObject> banner_;
    engine::Handle<DesktopAdOverlay> showing_;
};

}  // namespace services
