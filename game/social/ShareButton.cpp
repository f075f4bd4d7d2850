#include "game/social/ShareButton.h"

#include <string>

#include "game/social/TwitterView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "platform/services/AndroidBridge.h"

namespace SNS {

void ShareButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ShareButton>("ShareButton").Field("_button", &ShareButton::_button);
}

void ShareButton::Start() {
    engine::Button* button = _button.Get();
    if (!button) {
        engine::Log::Error("ShareButton on " + Owner().Name() + ": no _button");
        return;
    }
    button->OnClick().Subscribe([this](rx::Unit) { Press(); }).AddTo(*this);
}

void ShareButton::Press() {
    std::string picture = TwitterView::ScreenCapture() ? TwitterView::GetScreenCaptureUrl() : "";
    // Left to itself an error would unwind through the frame's timers; the player has
    // nothing to answer, so the developer log is where it goes.
    rx::Timer(ShareDelaySeconds)
        .Subscribe([picture](int64_t) {
            try {
                TwitterView::Share(ShareText, Url, picture);
            } catch (const services::BridgeError& e) {
                engine::Log::Error(std::string("share failed: ") + e.what());
            }
        })
        .AddTo(*this);
}

}  // namespace SNS
