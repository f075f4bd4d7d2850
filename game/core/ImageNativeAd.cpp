/*
 * Requests one native advert and shows it in two widgets. Start hides both and makes the first
 * attempt, and Update repeats the attempt each frame until requested_ is set. The answer reaches
 * Show, which enables the widgets only once both of them and a picture are there.
 */
#include "game/core/ImageNativeAd.h"

#include <vector>

#include "game/core/AdManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/rx/Rx.h"

void ImageNativeAd::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ImageNativeAd>("ImageNativeAd")
        .Field("_nativeAdImage", &ImageNativeAd::_nativeAdImage)
        .Field("_nativeAdText", &ImageNativeAd::_nativeAdText)
        .Field("_adUnitId", &ImageNativeAd::_adUnitId);
}

void ImageNativeAd::Start() {
    if (engine::Image* image = _nativeAdImage.Get()) image->SetEnabled(false);
    if (engine::TextLabel* text = _nativeAdText.Get()) text->SetEnabled(false);
    Request();
}

void ImageNativeAd::Update() {
    if (!requested_) Request();
}

void ImageNativeAd::Request() {
    Scripts::AdManager* ads = Scripts::AdManager::Instance();
    if (!ads) {
        // Counts as requested although nothing was asked; otherwise Update would come back here
        // and log the error every frame.
        requested_ = true;
        engine::Log::Error("ImageNativeAd: no AdManager");
        return;
    }
    // The manager makes its client when it starts, which may come after this start.
    services::AdClient* client = ads->Client();
    // requested_ stays false on this path, which is what makes Update try again on the next frame.
    if (!client) return;
    requested_ = true;
    // The callback holds a handle instead of this, so an advert that arrives after the component
    // is destroyed is dropped.
    engine::Handle<ImageNativeAd> self(*this);
    client->RequestNativeAd(_adUnitId)
        .ObserveOnMainThread()
        .Subscribe(
            [self](const services::NativeAd& ad) {
                if (ImageNativeAd* view = self.Get()) view->Show(ad);
            },
            [](std::exception_ptr error) {
                engine::Log::Info("Native ad: " + services::AdError::TextOf(error));
            },
            nullptr)
        .AddTo(*this);
}

void ImageNativeAd::Show(const services::NativeAd& ad) {
    engine::Image* image = _nativeAdImage.Get();
    engine::TextLabel* text = _nativeAdText.Get();
    if (!image || !text) return;
    std::shared_ptr<const engine::Sprite> picture =
        ad.images.empty() ? nullptr : engine::Sprite::Whole(ad.images.front());
    // Leaving here keeps an advert that cannot be shown from being registered with the client.
    if (!picture) return;
    if (Scripts::AdManager* ads = Scripts::AdManager::Instance())
        if (services::AdClient* client = ads->Client())
            client->RegisterNativeAdViews(text->Owner(), {&image->Owner()});
    image->SetEnabled(true);
    text->SetEnabled(true);
    image->SetSprite(std::move(picture));
    text->SetText(ad.headline);
}
