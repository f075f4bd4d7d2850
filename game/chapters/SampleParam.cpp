/*
 * Sets one boolean story parameter, reaching the engine through the cached lookup in Scripts with
 * this component's own handle.
 */
#include "game/chapters/SampleParam.h"

#include "game/chapters/EngineLookup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

void SampleParam::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleParam>("SampleParam").Field("engine", &SampleParam::engine);
}

scenario::ScenarioEngine* SampleParam::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}

void SampleParam::ParamTest() {
    scenario::ScenarioEngine* e = Engine();
    // The engine is tested first, since the parameters are reached through it.
    if (!e || !e->Params().Has(FlagName)) return;
    e->Params().SetBool(FlagName, true);
}
