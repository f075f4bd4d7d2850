#pragma once
// A debug button for SampleParam: a press runs ParamTest of the SampleParam on its object or
// the nearest one above it, setting the story flag "flag1".
//
//   { "type": "SampleParam" } on the panel; on a button inside it:
//   { "type": "Button" }, { "type": "ParamTestButton" }
#include "platform/engine/Component.h"

namespace engine {
class ComponentRegistry;
}

class ParamTestButton : public engine::Component {
public:
    void OnClick();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Start() override;
};
