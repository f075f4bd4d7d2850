/*
 * Gathers the core components' registrations in one call, where each type adds its own name and
 * fields to the registry passed in.
 */
#include "game/core/CoreComponents.h"

#include "game/core/AdManager.h"
#include "game/core/AutoStartGame.h"
#include "game/core/DeveloperOnly.h"
#include "game/core/GameManager.h"
#include "game/core/HinoiroLogo.h"
#include "game/core/ImageNativeAd.h"
#include "game/core/MainScene.h"
#include "game/core/ParamTestButton.h"
#include "game/core/ScreenButton.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    // Nothing here discovers types by itself, so a new core component needs its own line in this
    // list.
    Others::GameManager::RegisterType(registry);
    AdManager::RegisterType(registry);
    HinoiroLogo::RegisterType(registry);
    AutoStartGame::RegisterType(registry);
    MainScene::RegisterType(registry);
    ImageNativeAd::RegisterType(registry);
    ScreenButton::RegisterType(registry);
    ParamTestButton::RegisterType(registry);
    DeveloperOnly::RegisterType(registry);
}

}  // namespace Scripts
