#pragma once
// The one recipe every rewarded video of the game follows: ask AdManager's client for the
// video, bring its results to the main thread, log "Ad" {"RewardVideo": tag} before the
// success step, and turn the failure texts into the two advert error dialogs.
//
//   Scripts::RewardVideoFlow::Show({.tag = "StaminaRecovery",
//                                   .dialogParent = engine::Handle(&ui.Transform()),
//                                   .onSuccess = [] { Refill(); },
//                                   .onError = [] { Offer(); }})
//       .AddTo(*this);
//
// "FailedToReceiveAd" and "IsNotLoadedRewardMovie" open ErrorFaildLoadingAd, and
// "NetworkNotReachable" ErrorNotNetworkConnected, under dialogParent; onError runs after
// that dialog's No press, or, with ErrorStep::WhenDialogOpens (the start panel), as soon as
// the dialog is open and for every other text as well. Any other text (a video closed before
// its reward) opens nothing and runs onOtherFailure with the text, when given: the scenario
// commands use it so that the story never waits with no dialog open.
// A request settles once. The returned subscription holds it: disposing it (its owner
// going away) drops whatever has not happened yet, the open error dialog's press included.
// Once its last step has run it reads as finished, and the owner's bag lets go of it.
// Without an AdManager or a client the request fails as "FailedToReceiveAd" would.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/dialogs/DialogSetting.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/Subscription.h"

namespace services {
class AdClient;
}

namespace Scripts {

class RewardVideoFlow {
public:
    enum class ErrorStep { AfterDialogClosed, WhenDialogOpens };

    struct Request {
        std::string tag;
        engine::Handle<engine::SceneObject> dialogParent;
        std::function<void()> onSuccess;
        std::function<void()> onError;
        std::function<void(const std::string& text)> onOtherFailure;
        ErrorStep errorStep = ErrorStep::AfterDialogClosed;
    };

    static constexpr std::string_view EventName = "Ad";
    static constexpr std::string_view ParameterName = "RewardVideo";

    // Through AdManager::Instance()'s client.
    static rx::Subscription Show(Request request);
    static rx::Subscription Show(services::AdClient* client, Request request);

    // "Ad" {"RewardVideo": tag}: what every advert that did its job logs (the interstitial
    // command too).
    static void LogAdEvent(const std::string& tag);

    // The error dialog a failure text opens; nullopt for the texts that open none.
    static std::optional<DialogSetting::Type> ErrorDialogFor(std::string_view text);
};

}  // namespace Scripts
