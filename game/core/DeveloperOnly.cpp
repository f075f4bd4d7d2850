/*
 * Copies a boolean story parameter onto the target's active state, on start and then every frame.
 */
#include "game/core/DeveloperOnly.h"

#include "game/chapters/EngineLookup.h"
#include "platform/engine/ComponentRegistry.h"

void DeveloperOnly::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DeveloperOnly>("DeveloperOnly")
        .Field("target", &DeveloperOnly::target)
        .Field("paramName", &DeveloperOnly::paramName);
}

void DeveloperOnly::Follow() {
    engine::SceneObject* object = target.Get();
    if (!object) return;
    scenario::ScenarioEngine* story = Scripts::CachedEngine(GetWorld(), engine_);
    // A missing engine or an unreadable value counts as off, so the target stays hidden until the
    // parameter is true.
    const bool on = story && story->Params().GetBool(paramName).value_or(false);
    if (object->ActiveSelf() != on) object->SetActive(on);
}
