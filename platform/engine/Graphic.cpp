/*
 * Works out the draw colour on each call, leaving the stored colour unchanged.
 */
#include "platform/engine/Graphic.h"

#include "platform/engine/CanvasGroup.h"

namespace engine {

Color Graphic::DrawColor() const {
    Color c = color_;
    c.a *= CanvasGroup::EffectiveAlpha(Owner());
    return c;
}

}  // namespace engine
