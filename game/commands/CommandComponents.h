#pragma once
// Registers the scenario command registry and the push listener with their fields, so
// scenes and templates can place them.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterCommandComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
