/*
 * Finds or creates the component on the engine's object that holds the graphic and sound managers.
 * Attach fills it in; the static getters look it up from the engine on each call and give null
 * while it or the manager is absent.
 */
#include "platform/scenario/runtime/ScenarioServices.h"

#include "platform/engine/SceneObject.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

ScenarioServices& ScenarioServices::Attach(ScenarioEngine& engine, GraphicManager* graphics,
                                           SoundManager* sound) {
    ScenarioServices* services = Of(engine);
    if (!services) services = &engine.Owner().AddComponent<ScenarioServices>();
    if (graphics) {
        services->graphics_ = graphics;
        // The query holds a handle, not a reference, so if the engine goes first it simply reports
        // no skipping.
        graphics->SetSkipQuery(
            [e = engine::Handle<ScenarioEngine>(engine)] { return e && e->IsSkip(); });
    }
    if (sound) services->sound_ = sound;
    return *services;
}

ScenarioServices* ScenarioServices::Of(const ScenarioEngine& engine) {
    return engine.Owner().GetComponent<ScenarioServices>();
}

GraphicManager* ScenarioServices::Graphics(const ScenarioEngine& engine) {
    ScenarioServices* services = Of(engine);
    return services ? services->Graphics() : nullptr;
}

SoundManager* ScenarioServices::Sound(const ScenarioEngine& engine) {
    ScenarioServices* services = Of(engine);
    return services ? services->Sound() : nullptr;
}

}  // namespace scenario
