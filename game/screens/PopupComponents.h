#pragma once
// Registers the small pop-ups of game/screens/ (favorability, calendar, the part-time job
// items) with their serialized fields.
namespace engine {
class ComponentRegistry;
}

namespace Scripts {

void RegisterPopupComponents(engine::ComponentRegistry& registry);

}  // namespace Scripts
