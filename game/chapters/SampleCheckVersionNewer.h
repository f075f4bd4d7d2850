#pragma once
// Tells the scenarios that the engine is new enough: whenever the engine clears its game
// state (a new game, a load, a jump from the title), the boolean parameter VersionMarker is
// set to true, when the scenario data declares it.
//
//   { "name": "VersionCheck", "components": [{ "type": "SampleCheckVersionNewer" }] }
//   Param.csv: IsVersionNewer,Bool,false,Default
//
// A scenario written for newer engines checks the marker and falls back when it is false.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class SampleCheckVersionNewer : public engine::Component {
public:
    static constexpr const char* VersionMarker = "IsVersionNewer";

    scenario::ScenarioEngine* Engine();
    // Always true: this build is the newer version.
    bool IsInit() const { return true; }
    void OnClear(scenario::ScenarioEngine& engine);

    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;

protected:
    void Start() override;
};
