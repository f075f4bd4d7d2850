/*
 * Gates presses: Press emits on the click stream only while IsInteractable holds, and Awake fills
 * in a missing target graphic.
 */
#include "platform/engine/Button.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// A graphic set before Awake is kept.
void Button::Awake() {
    if (!targetGraphic_) targetGraphic_ = Owner().GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    clicked_.OnNext(rx::Unit{});
    return true;
}

}  // namespace engine
