#pragma once
// Stands where a scene expects a receiver for the character gray-out messages; it does
// nothing with them (the stock character commands do the graying).
#include "platform/engine/Component.h"

namespace engine {
class ComponentRegistry;
}

class SampleCharacterGrayOutControllerRecieveMessage : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Start() override {}
    void Update() override {}
};
