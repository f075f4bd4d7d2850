#pragma once
// Registers the component types of game/chapters/ with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterChapterComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
