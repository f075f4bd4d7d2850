#pragma once
// A button that sends the story to a label, keeping the game state (parameters, backlog).
//
//   { "type": "Button" }, { "type": "SampleJumpButton", "fields": { "scenarioLabel": "Park" } }
//
// A Button on the same object calls OnClickJump when pressed. An unknown label leaves the
// story where it is (the engine logs it).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class SampleJumpButton : public engine::Component {
public:
    scenario::ScenarioEngine* Engine();
    void OnClickJump();

    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    std::string scenarioLabel;

protected:
    void Start() override;
};
