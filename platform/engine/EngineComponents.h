#pragma once
// Registers the engine's own component types (widgets, animator, particles, camera) with
// their template fields, so templates and scenes can use them by name:
//
//   engine::RegisterEngineComponents(engine::ComponentRegistry::Global());   // at boot
//
//   {"type": "Image", "fields": {"sprite": "Textures/Dialog/Frame", "color": "#FFFFFFCC"}}
//   {"type": "Animator", "fields": {"controller": "Animations/Dialog"}}
//
// Pictures and animator controllers are named by resource path, as any component's are
// (ResourceFields.h). Calling it twice is harmless.
#include "platform/engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
