#pragma once
// The World's owner of the ad client: takes the client the host provides when the
// scene preset none, shows the banner, and shows an interstitial when the app comes back to
// the foreground if CanShowInterstital is set (results ignored, no analytics).
//
//   services::AdClient* ads = Scripts::AdManager::Instance()->Client();
//
// Every advert of the game goes through this client; rewarded videos through
// RewardVideoFlow, which moves the results to the main thread.
#include <memory>

#include "game/core/SingletonComponent.h"
#include "platform/rx/Subscription.h"
#include "platform/services/AdClient.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts {

class AdManager : public SingletonComponent<AdManager> {
public:
    AdManager();
    ~AdManager() override;

    // Null until the component has started, unless one was preset.
    services::AdClient* Client() const { return client_.get(); }
    // A client chosen before Start (a test, a scene's own); Start then creates none.
    void SetClient(std::unique_ptr<services::AdClient> client);

    // "AdManager" with CanShowInterstital.
    static void RegisterType(engine::ComponentRegistry& registry);

    bool CanShowInterstital = false;

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    std::unique_ptr<services::AdClient> client_;
    // The foreground interstitial's request; a new one replaces the last.
    rx::Subscription interstitial_;
};

}  // namespace Scripts
