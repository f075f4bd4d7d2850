#pragma once
// Registers the engine's own component types (widgets, animator, particles, camera) with
// their template fields, so templates and scenes can use them by name:
//
//   engine::RegisterEngineComponents(engine::ComponentRegistry::Global());   // at boot
//
//   {"type": "Image", "fields": {"sprite": "Textures/Dialog/Frame", "color": "#FFFFFFCC"}}
//   {"type": "Animator", "fields": {"controller": "Animations/Dialog"}}
//
// Pictures and animator controllers are named by resource path and loaded, once per path,
// through Resources::Current() when a copy is made; a path that does not load leaves the
// field empty with the loader's error line. Calling it twice is harmless.
#include "platform/engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
