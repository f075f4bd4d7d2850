#pragma once
// Registers the simple avatar and the profile card with their fields, so screen templates can
// place them.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterSimpleCharacterComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
