#pragma once
// Registers the scenario engine's component types (the engine, its saves, the screens, the
// choices view, ScenarioUi, the system dialog, the starter) with their template fields, so
// templates and scenes name them:
//
//   engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
//   scenario::RegisterScenarioComponents(engine::ComponentRegistry::Global());   // at boot
//
//   {"type": "ConfigScreen", "fields": {"_sliderBgm": "Bgm/Slider", "_btnBack": "BtnBack"}}
//
// The engine's widgets must be registered too (the screens' templates use them). Calling it
// twice is harmless, and so is registering ScenarioEngine before it. Not registered here: the
// graphic and sound managers (the engine makes its own at a folder boot).
#include "platform/engine/ComponentRegistry.h"

namespace scenario {

void RegisterScenarioComponents(engine::ComponentRegistry& registry);

}  // namespace scenario
