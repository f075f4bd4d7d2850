#pragma once
// The tap effect: wherever the finger goes down, the effect jumps there and plays (with the
// effects below it), over whatever screen is up.
//
//   {"name": "TapEffect", "components": [{"type": "ParticleEffect", "fields": {...}}]},
//   {"name": "MainScene", "components": [{"type": "MainScene",
//                                         "fields": {"tapEffect": "TapEffect"}}]}
//
// The pointer already reports scene coordinates (the host maps the screen through the
// camera), so the effect is placed at the pointer's position as it is. The effect draws its
// sparks from a randomness of its own, derived from the run's seed: how often the player
// tapped must not change the story's draws (a job offer) of a seeded run.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ParticleEffect.h"

namespace engine {
class ComponentRegistry;
}

class MainScene : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::ParticleEffect> tapEffect;

protected:
    void Start() override;
    void Update() override;
};
