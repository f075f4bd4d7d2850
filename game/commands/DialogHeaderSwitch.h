#pragma once
// Takes the header bar off the screen while the daily-reset dialog is up, and puts it back.
//
//   engine::Handle<engine::SceneObject> hidden = ADV::DialogHeaderSwitch::Hide(world);
//   ... the dialog is answered ...
//   ADV::DialogHeaderSwitch::ShowAgain(hidden);
//
// The header is the scene object of the component registered as "Header", or, while no such
// type is registered or none is in the scene, the command manager's `_header`. Only a header
// that is shown is hidden, so one that the story had hidden already stays hidden afterwards.
// Not supported: more than one header (the first one found is taken).
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {
class World;
}

namespace ADV {

class DialogHeaderSwitch {
public:
    static constexpr const char* HeaderTypeName = "Header";

    // The header's object if it is shown now, else none.
    static engine::SceneObject* FindShown(
        const engine::World& world,
        const engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());
    // Deactivates the shown header; the handle to give ShowAgain (none when nothing was hidden).
    static engine::Handle<engine::SceneObject> Hide(
        const engine::World& world,
        const engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());
    static void ShowAgain(const engine::Handle<engine::SceneObject>& hidden);
};

}  // namespace ADV
