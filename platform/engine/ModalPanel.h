#pragma once
// Marks a panel as modal: while it is up (enabled, on an active object that is not being
// destroyed), a tap that no button takes belongs to the panel, wherever on the screen it lands
// (on the panel's box, on its shade, or beside both). The pointer still presses buttons as
// always; code that reacts to bare taps (the story's page) asks BlocksTaps first. Dialogs,
// adverts and the full-screen panels a screen opens over the story carry one.
//
//   engine::ModalPanel::On(dialog.Owner());       // or {"type": "ModalPanel"} in a template
//   if (!engine::ModalPanel::BlocksTaps(world)) page.ShowAll(now);
//
// Not supported: keeping buttons outside the panel from their presses (a shade covering the
// screen does that for the pointer), a panel that is modal for part of the screen only.
#include "platform/engine/Component.h"

namespace engine {

class SceneObject;
class World;

class ModalPanel : public Component {
public:
    // The panel's ModalPanel, added when it has none (a template may bring its own).
    static ModalPanel& On(SceneObject& panel);
    // True while any modal panel in `world` is up.
    static bool BlocksTaps(const World& world);
};

}  // namespace engine
