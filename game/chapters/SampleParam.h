#pragma once
// A button's hook that sets the story flag "flag1", for scenes that try parameters out.
//
//   button.OnClick().Subscribe([&](rx::Unit) { sampleParam.ParamTest(); });
//
// Nothing happens when the scenario data does not declare "flag1".
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class SampleParam : public engine::Component {
public:
    static constexpr const char* FlagName = "flag1";

    // Found in the loaded scenes on first use when `engine` is unset.
    scenario::ScenarioEngine* Engine();
    void ParamTest();

    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
};
