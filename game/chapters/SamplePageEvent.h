#pragma once
// Writes the page's text events to the log, to see when a scene's page hooks fire.
//
//   { "name": "PageEvents", "components": [{ "type": "SamplePageEvent" }] }
//
// Connects itself to the page of the engine in the loaded scenes when it starts. Change text
// fires for every character typed: meant for a debugging scene, not for the game's.
#include "platform/engine/Component.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioPage;
}

class SamplePageEvent : public engine::Component {
public:
    void OnBeginText(const scenario::ScenarioPage* page);
    void OnEndText(const scenario::ScenarioPage* page);
    void OnChangeText(const scenario::ScenarioPage* page);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Start() override;
};
