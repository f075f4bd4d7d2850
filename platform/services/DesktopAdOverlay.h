#pragma once
// One full-screen stand-in advert of the desktop ad client: a rewarded video with its
// countdown, or an interstitial, each with a close button, over an opaque backdrop that
// keeps taps from reaching the game. It feeds the request its raw callbacks: the reward
// when the countdown ends (the advert stays up until closed), the close when the close
// button is pressed, which before the reward is an early close. It removes itself on close.
//
//   auto& ad = services::DesktopAdOverlay::Open(layer.Owner(), layer.ScreenSize(), request,
//                                               5.0, picture);
//   ad.CloseButton().Press();    // before five seconds: "NotProvideReward_EarlyClose"
//
// The countdown runs on the frame clock, so it stands still while the app is in the
// background. Not supported: sound, a confirmation before an early close.
#include <memory>
#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Vec2.h"
#include "platform/services/AdRequest.h"

namespace services {

class DesktopAdOverlay : public engine::Component {
public:
    // Builds the advert as the last child of `parent`, laid out on a `screen`-sized
    // rectangle, and starts it; `seconds` is the video's length (rewarded requests only).
    static DesktopAdOverlay& Open(engine::SceneObject& parent, engine::Vec2 screen,
                                  std::shared_ptr<AdRequest> request, double seconds,
                                  std::shared_ptr<const engine::Texture> picture);

    engine::Button& CloseButton() const { return *close_; }
    const std::string& CountdownText() const { return countdown_->Text(); }
    bool Closed() const { return closed_; }

protected:
    void Update() override;

private:
    void Play(double seconds);
    void ShowCountdown();
    void Close();

    std::shared_ptr<AdRequest> request_;
    engine::Handle<engine::TextLabel> countdown_;
    engine::Handle<engine::Button> close_;
    double endsAt_ = 0.0;
    bool rewarded_ = false;
    bool closed_ = false;
};

}  // namespace services
