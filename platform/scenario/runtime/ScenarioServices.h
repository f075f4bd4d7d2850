#pragma once
// How the graphic and sound commands reach their managers from the scenario engine: a
// component on the engine's object holding handles to both.
//
//   scenario::ScenarioServices::Attach(engine, &graphics, &sound);
//   if (auto* graphics = scenario::ScenarioServices::Graphics(engine)) graphics->Clear();
//
// Attaching also gives the graphic manager the engine's skip flag, so fades are instant
// while the player skips. A manager that has been destroyed reads as none. Not supported:
// several graphic or sound managers per engine.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace scenario {

class GraphicManager;
class ScenarioEngine;
class SoundManager;

class ScenarioServices : public engine::Component {
public:
    // Adds the component to the engine's object when it is not there yet; null managers
    // leave the previous ones in place.
    static ScenarioServices& Attach(ScenarioEngine& engine, GraphicManager* graphics,
                                    SoundManager* sound);
    static ScenarioServices* Of(const ScenarioEngine& engine);
    static GraphicManager* Graphics(const ScenarioEngine& engine);
    static SoundManager* Sound(const ScenarioEngine& engine);

    GraphicManager* Graphics() const { return graphics_.Get(); }
    SoundManager* Sound() const { return sound_.Get(); }

private:
    engine::Handle<GraphicManager> graphics_;
    engine::Handle<SoundManager> sound_;
};

}  // namespace scenario
