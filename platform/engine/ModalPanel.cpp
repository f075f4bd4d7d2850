/*
 * Reuses a marker the panel already has, and answers the tap question by scanning the world's
 * markers on each call, with no state kept.
 */
#include "platform/engine/ModalPanel.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

ModalPanel& ModalPanel::On(SceneObject& panel) {
    if (ModalPanel* own = panel.GetComponent<ModalPanel>()) return *own;
    return panel.AddComponent<ModalPanel>();
}

bool ModalPanel::BlocksTaps(const World& world) {
    for (ModalPanel* panel : world.FindObjectsOfType<ModalPanel>())
        if (panel->Enabled()) return true;
    return false;
}

}  // namespace engine
