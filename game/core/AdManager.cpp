/*
 * Owns the ad client and drives it from the component's life cycle. Start settles which client is
 * used and shows its banner; each later return to the foreground may request an interstitial.
 */
#include "game/core/AdManager.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/services/Services.h"

namespace Scripts {

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

void AdManager::SetClient(std::unique_ptr<services::AdClient> client) {
    client_ = std::move(client);
}

void AdManager::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<AdManager>("AdManager")
        .Field("CanShowInterstital", &AdManager::CanShowInterstital);
}

void AdManager::Start() {
    // A client set beforehand is kept. The host may provide none, hence the second test.
    if (!client_) client_ = services::Services::CreateAdClient();
    if (client_) client_->ShowBanner();
}

void AdManager::OnApplicationPause(bool paused) {
    // The hook runs with false on resuming, the only case that goes on.
    if (paused || !client_ || !CanShowInterstital) return;
    // Shown for the network's sake only: neither outcome matters here.
    interstitial_ = client_->ShowInterstitial().ObserveOnMainThread().Subscribe(
        [](rx::Unit) {}, [](std::exception_ptr) {}, nullptr);
}

}  // namespace Scripts
