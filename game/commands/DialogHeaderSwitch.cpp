/*
 * Finds the header bar that is on screen, switches it off and later switches the same object back
 * on. Hide acts on what FindShown returns, and its handle is the only record of what was hidden,
 * so the caller has to keep it until ShowAgain.
 */
#include "game/commands/DialogHeaderSwitch.h"

#include "game/commands/CustomCommandManager.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"

namespace ADV {

engine::SceneObject* DialogHeaderSwitch::FindShown(const engine::World& world,
                                                   const engine::ComponentRegistry& registry) {
    // Asked first: looking a type up by a name nobody registered logs an error.
    if (registry.Find(HeaderTypeName)) {
        for (engine::Component* header :
             engine::FindComponentsByTypeName(world, HeaderTypeName, false, registry))
            return &header->Owner();
    }
    // A manager whose header is unset or inactive in the hierarchy is passed over, so a later
    // manager can still supply one.
    for (CustomCommandManager* manager : world.FindObjectsOfType<CustomCommandManager>(true))
        if (engine::SceneObject* header = manager->_header.Get();
            header && header->ActiveInHierarchy())
            return header;
    return nullptr;
}

engine::Handle<engine::SceneObject> DialogHeaderSwitch::Hide(
    const engine::World& world, const engine::ComponentRegistry& registry) {
    engine::SceneObject* header = FindShown(world, registry);
    if (!header) return {};
    header->SetActive(false);
    return engine::Handle<engine::SceneObject>(header);
}

void DialogHeaderSwitch::ShowAgain(const engine::Handle<engine::SceneObject>& hidden) {
    if (engine::SceneObject* header = hidden.Get()) header->SetActive(true);
}

}  // namespace ADV
