#pragma once
// Registers the component types of game/dialogs/ with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterDialogComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
