#pragma once
// The game core's component types for scenes and templates; the game's registration calls
// this once at boot, before the first scene loads.
//
//   Scripts::RegisterCoreComponents(engine::ComponentRegistry::Global());
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
