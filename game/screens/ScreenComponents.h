#pragma once
// Registers the component types of game/screens/ with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
