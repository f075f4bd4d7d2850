#pragma once
// Registers the header bar and the in-game menu with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterHeaderComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
