#pragma once
// Registers the avatar's component types (the heroine, her blink and lip sync, the loader and
// the placement on the story's stage) with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterCharacterComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
