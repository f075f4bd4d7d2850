#include "game/GameComponents.h"

#include "game/commands/CommandComponents.h"
#include "game/core/CoreComponents.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    if (registry.Find("GameManager")) return;  // a registry takes each type once
    RegisterCoreComponents(registry);
    RegisterCommandComponents(registry);
}

}  // namespace Scripts
