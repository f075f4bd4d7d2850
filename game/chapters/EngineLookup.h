#pragma once
// The scenario engine of a component's `engine` field: the one in the loaded scenes, found
// and kept in the field the first time it is asked for.
//
//   scenario::ScenarioEngine* Engine() { return Scripts::CachedEngine(GetWorld(), engine); }
#include "platform/engine/Handle.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts {

inline scenario::ScenarioEngine* CachedEngine(engine::World& world,
                                              engine::Handle<scenario::ScenarioEngine>& field) {
    if (scenario::ScenarioEngine* cached = field.Get()) return cached;
    field = world.FindObjectOfType<scenario::ScenarioEngine>(true);
    return field.Get();
}

}  // namespace Scripts
