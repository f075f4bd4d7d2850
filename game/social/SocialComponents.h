#pragma once
// Registers the component types of game/social/ with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterSocialComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
