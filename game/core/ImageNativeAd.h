#pragma once
// A native advert in two widgets: its first picture in an image and its headline in a label,
// both hidden until an advert of the unit has arrived.
//
//   {"type": "ImageNativeAd", "fields": {"_nativeAdImage": "Ad/Picture",
//     "_nativeAdText": "Ad/Headline", "_adUnitId": "native-title"}}
//
// Asks AdManager's client once when it starts (or as soon as the manager has made its client,
// when that starts later); the result is taken on the main thread. The
// widgets' objects are registered with the client (headline, then the image) before they show,
// as the network counts impressions on them. A failed request, or an advert without a
// picture, leaves both hidden. Not supported: more than one picture, a refresh.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextLabel.h"
#include "platform/services/AdClient.h"

namespace engine {
class ComponentRegistry;
}

class ImageNativeAd : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::Image> _nativeAdImage;
    engine::Handle<engine::TextLabel> _nativeAdText;
    std::string _adUnitId;

protected:
    void Start() override;
    void Update() override;

private:
    void Request();
    void Show(const services::NativeAd& ad);

    bool requested_ = false;
};
