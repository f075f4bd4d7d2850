#include "game/core/CoreComponents.h"

#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    Others::GameManager::RegisterType(registry);
    AdManager::RegisterType(registry);
}

}  // namespace Scripts
