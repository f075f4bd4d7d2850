#pragma once
// Shows an object only while a boolean story parameter is on: the developers' buttons (the
// debug panel of the menu) stay out of a player's way unless the data or a driver script
// switches them on.
//
//   {"type": "DeveloperOnly", "fields": {"target": "BtnDebug", "paramName": "DeveloperMenu"}}
//
// Sits on an object that stays active (an inactive object runs no frame), and follows the
// parameter every frame; a parameter the data does not declare reads as off.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace engine {
class ComponentRegistry;
}

class DeveloperOnly : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::SceneObject> target;
    std::string paramName = "DeveloperMenu";

protected:
    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();

    engine::Handle<scenario::ScenarioEngine> engine_;
};
