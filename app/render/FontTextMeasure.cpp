/*
 * Takes the smaller of the two axis ratios, so the reference screen fits the frame both ways.
 */
#include "app/render/FontTextMeasure.h"

#include <algorithm>

#include "platform/engine/Camera.h"

namespace app {

float FontTextMeasure::ScaleFor(float width, float height) {
    const engine::Vec2 reference = engine::Camera::DefaultReferenceSize;
    return std::min(width / reference.x, height / reference.y);
}

}  // namespace app
