#pragma once
// Registers every component type of the game with its fields, so scenes and templates can
// place them; the hosts call it once at boot, after the platform's own registrations.
//
//   Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
//
// Calling it twice is harmless.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
