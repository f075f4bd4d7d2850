#pragma once
// Shares a text, the store link and a screenshot through the phone's share sheet, and takes
// that screenshot.
//
//   SNS::TwitterView::ScreenCapture();
//   SNS::TwitterView::Share("ほしふるソラネ", SNS::ShareButton::Url,
//                           SNS::TwitterView::GetScreenCaptureUrl());
//
// Everything goes through services::Services::Bridge(). Every bridge object a share creates
// or gets back is released before Share returns, also when the bridge fails; a BridgeError
// then goes on to the caller. The activity is read once per bridge: a bridge installed in
// the place of another (a test, a new run) is asked again.
#include <string>

#include "platform/services/AndroidBridge.h"

namespace SNS {

class TwitterView {
public:
    TwitterView() = delete;

    // The engine's player activity class and its static field holding the running activity.
    static constexpr const char* PlayerActivityClass = "jp.novelgame.engine.GameActivity";
    static constexpr const char* CurrentActivityField = "currentActivity";
    // The file provider's authority is this followed by ".fileprovider".
    static constexpr const char* ApplicationId = "jp.novelgame.hoshifuru";

    // Captures the screen into GetScreenCaptureUrl(); false when nothing was written.
    static bool ScreenCapture();
    // The persistent data folder followed by "/image.png".
    static std::string GetScreenCaptureUrl();

    static void Share(const std::string& text);
    static void Share(const std::string& text, const std::string& url);
    static void Share(const std::string& text, const std::string& url,
                      const std::string& textureUrl);

private:
    static void _Share(const std::string& text, const std::string& url,
                       const std::string& textureUrl);
    // The running activity, read from clazz at the first share on this bridge (kept in the
    // current World).
    static services::BridgeObject Activity(services::AndroidBridge& bridge);

    struct State {
        std::string clazz = PlayerActivityClass;
        services::BridgeObject activity;
        uint64_t bridgeSerial = 0;
    };
    static State& Current();
};

}  // namespace SNS
