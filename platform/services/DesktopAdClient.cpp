/*
 * Plays the part of an ad network by drawing adverts into the World. Both full-screen kinds run
 * through Show, which makes an AdRequest, either fails it on the spot or hands it to an overlay,
 * and returns its result stream. The banner and the overlays hang under one layer that Layer
 * creates when first needed. Layer, banner and overlay are held through handles and checked before
 * use, since the World can destroy them independently of this client.
 */
#include "platform/services/DesktopAdClient.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"

namespace services {

namespace {

constexpr engine::Color kBannerBack{0.18f, 0.23f, 0.35f, 1.0f};
constexpr engine::Color kBadgeBack{0.95f, 0.75f, 0.2f, 1.0f};

rx::Observable<NativeAd> FailedNative(std::string_view text) {
    // The exception is built once and captured, so each subscriber receives the same error on
    // subscribing and no value before it.
    return rx::Observable<NativeAd>([error = std::make_exception_ptr(AdError(std::string(text)))](
                                        std::shared_ptr<rx::Observer<NativeAd>> observer) {
        observer->OnError(error);
        return rx::Subscription::Empty();
    });
}

}  // namespace

DesktopAdClient::DesktopAdClient(engine::World& world) : DesktopAdClient(world, Settings{}) {}

DesktopAdClient::DesktopAdClient(engine::World& world, Settings settings)
    : world_(&world),
      settings_(settings),
      rewardedLoaded_(!settings.notLoaded),
      interstitialLoaded_(!settings.notLoaded) {}

DesktopAdClient::~DesktopAdClient() {
    // The World may be tearing down: then everything is already marked and goes with it.
    if (DesktopAdLayer* layer = layer_.Get(); layer && !layer->Owner().IsDestroying())
        layer->GetWorld().Destroy(layer->Owner());
}

// Each call computes the pixels afresh and creates a new texture, four bytes per pixel, row by
// row.
std::shared_ptr<const engine::Texture> DesktopAdClient::StandInPicture() {
    constexpr int kSide = 96;
    std::vector<uint8_t> pixels;
    pixels.reserve(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Runs from 0 in the first row to 1 in the last and blends the background colours.
            float t = static_cast<float>(y) / (kSide - 1);
            float dx = x - (kSide - 1) / 2.0f;
            // Rows count downwards, so dy is flipped to make up positive.
            float dy = (kSide - 1) / 2.0f - y;
            float r = std::sqrt(dx * dx + dy * dy);
            // The quarter turn puts angle 0 straight up, where the cosine below peaks, so one tip
            // of the star points upwards.
            float angle = std::atan2(dy, dx) - std::numbers::pi_v<float> / 2;
            // The outline's radius swings with the angle: 96 * 0.36 = 34.56 pixels at the five
            // tips (factor 1.0) and about 8.3 in the notches (factor 0.24).
            bool star = r < kSide * 0.36f * (0.62f + 0.38f * std::cos(5 * angle));
            auto channel = [t](float from, float to) {
                // Both ends lie within 0 to 1, so the rounded result fits a byte; 0.96 gives 245.
                return static_cast<uint8_t>(std::lround((from + (to - from) * t) * 255));
            };
            if (star) {
                pixels.insert(pixels.end(), {0xFF, 0xF6, 0xD5, 0xFF});
            } else {
                pixels.insert(pixels.end(), {channel(0.96f, 0.52f), channel(0.62f, 0.40f),
                                             channel(0.78f, 0.86f), 0xFF});
            }
        }
    }
    return engine::Texture::Create("DesktopAdPicture", kSide, kSide, std::move(pixels));
}

DesktopAdLayer& DesktopAdClient::Layer() {
    // A layer already being destroyed is not reused: an advert hung on it would vanish with it. A
    // fresh one replaces it in the handle.
    if (DesktopAdLayer* layer = layer_.Get(); layer && !layer->Owner().IsDestroying())
        return *layer;
    DesktopAdLayer& layer = DesktopAdLayer::Create(*world_);
    layer_ = layer;
    return layer;
}

DesktopAdOverlay* DesktopAdClient::Showing() const {
    DesktopAdOverlay* overlay = showing_.Get();
    // A closed overlay may still be reachable through the handle until its object is gone, so it
    // is ruled out explicitly and no longer blocks the next request.
    return overlay && !overlay->Closed() && !overlay->IsDestroying() ? overlay : nullptr;
}

rx::Observable<rx::Unit> DesktopAdClient::ShowRewardedVideo() {
    return Show(AdKind::Rewarded);
}

rx::Observable<rx::Unit> DesktopAdClient::ShowInterstitial() {
    return Show(AdKind::Interstitial);
}

rx::Observable<rx::Unit> DesktopAdClient::Show(AdKind kind) {
    const bool rewarded = kind == AdKind::Rewarded;
    const std::string_view notLoadedText =
        rewarded ? AdFailure::IsNotLoadedRewardMovie : AdFailure::IsNotLoadedInterstitial;
    // A reference, so the update below changes the flag of the requested kind only.
    bool& loaded = rewarded ? rewardedLoaded_ : interstitialLoaded_;
    auto request = AdRequest::Create(kind);
    // The order of the checks decides which error wins. With notLoaded and offline both set, the
    // first rewarded request fails as not loaded and sets the flag; the second gets past this
    // check and fails with NetworkNotReachable.
    if (!loaded) {
        request->Fail(notLoadedText);
        loaded = !settings_.notLoadedPersists;  // the next one has loaded by the next request
    } else if (Showing()) {
        // The loaded flag stays as it is, so the same kind can be shown once the current advert
        // has closed.
        request->Fail(notLoadedText);
    } else if (settings_.offline) {
        request->Fail(rewarded ? AdFailure::NetworkNotReachable : AdFailure::FailedToReceiveAd);
    } else {
        DesktopAdLayer& layer = Layer();
        showing_ = DesktopAdOverlay::Open(layer.FullScreen(), layer.ScreenSize(), request,
                                          settings_.videoSeconds, StandInPicture());
        // Puts the layer on top and in line with the camera at once instead of at the next
        // LateUpdate.
        layer.Raise();
    }
    // The failures above happen before the caller has the stream, so the reason is logged here
    // whether or not anyone subscribes.
    if (request->Settled())
        engine::Log::Info(std::string("Desktop ad: ") + AdError::TextOf(request->Error()));
    return request->Result();
}

void DesktopAdClient::ShowBanner() {
    // While a strip exists, further calls change nothing, so callers may ask for the banner
    // repeatedly.
    if (banner_) return;
    DesktopAdLayer& layer = Layer();
    engine::Vec2 screen = layer.ScreenSize();
    engine::SceneObject& strip = layer.Banners().CreateChild("AdBanner");
    // Positions count from the layer's centre. On a screen 1920 high the strip's centre is at -960
    // + 50 = -910, so it covers -960 to -860.
    strip.SetLocalPosition({0, -screen.y / 2 + kBannerHeight / 2});
    strip.SetSize({screen.x, kBannerHeight});
    strip.AddComponent<engine::Image>().SetColor(kBannerBack);
    engine::SceneObject& text = strip.CreateChild("Text");
    text.SetSize({screen.x - 40, kBannerHeight});
    auto& label = text.AddComponent<engine::TextLabel>();
    label.SetText("広告　ここにバナー広告が表示されます");
    label.SetFontSize(26);
    label.SetAlignment(engine::TextAlignment::MiddleCenter);
    label.SetRaycastTarget(false);
    banner_ = strip;
    layer.Raise();
}

// The stand-in has one advert for every unit.
rx::Observable<NativeAd> DesktopAdClient::RequestNativeAd(std::string_view) {
    // Settings are read when the request is made, not when the stream is subscribed to.
    if (settings_.offline) return FailedNative(AdFailure::NetworkNotReachable);
    NativeAd ad;
    ad.images.push_back(StandInPicture());
    ad.headline = "ほしふるソラネ 公式PR";
    // The advert is captured by value, so the stream does not depend on this client and gives each
    // subscriber the same picture and headline, then completes immediately.
    return rx::Observable<NativeAd>([ad](std::shared_ptr<rx::Observer<NativeAd>> observer) {
        observer->OnNext(ad);
        observer->OnCompleted();
        return rx::Subscription::Empty();
    });
}

void DesktopAdClient::RegisterNativeAdViews(engine::SceneObject& headlineView,
                                            const std::vector<engine::SceneObject*>&) {
    // The child's name marks a view as registered; registering it again adds no second badge.
    if (headlineView.Find("AdBadge")) return;
    engine::Vec2 size = headlineView.Size();
    engine::SceneObject& badge = headlineView.CreateChild("AdBadge");
    // Puts the badge at the top right, just above the view. For a headline of 400 by 60 the centre
    // is (168, 46): the right edges meet at 200 and the badge starts at 31, one unit above the
    // headline's top edge at 30.
    badge.SetLocalPosition({size.x / 2 - 32, size.y / 2 + 16});
    badge.SetSize({64, 30});
    auto& back = badge.AddComponent<engine::Image>();
    back.SetColor(kBadgeBack);
    // Badge and text stay out of raycasts, so they do not take taps meant for what lies beneath.
    back.SetRaycastTarget(false);
    engine::SceneObject& text = badge.CreateChild("Text");
    text.SetSize({64, 30});
    auto& label = text.AddComponent<engine::TextLabel>();
    label.SetText("広告");
    label.SetFontSize(20);
    label.SetColor(engine::Color::Black());
    label.SetAlignment(engine::TextAlignment::MiddleCenter);
    label.SetRaycastTarget(false);
}

}  // namespace services
