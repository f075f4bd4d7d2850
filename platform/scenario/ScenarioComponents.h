#pragma once
// Registers the scenario engine's UI component types (screens, ScenarioUi, the system
// dialog, the starter) with their template fields, so templates and scenes name them:
//
//   engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
//   scenario::RegisterScenarioComponents(engine::ComponentRegistry::Global());   // at boot
//
//   {"type": "ConfigScreen", "fields": {"_sliderBgm": "Bgm/Slider", "_btnBack": "BtnBack"}}
//
// The engine's widgets must be registered too (the screens' templates use them). Calling it
// twice is harmless. Not registered here: ScenarioEngine itself (the engine wiring does it).
#include "platform/engine/ComponentRegistry.h"

namespace scenario {

void RegisterScenarioComponents(engine::ComponentRegistry& registry);

}  // namespace scenario
