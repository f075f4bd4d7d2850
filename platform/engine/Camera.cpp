#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

Camera* Camera::Main(World& world) {
    // Hosts ask every frame: the usual answer, the first camera, without a walk over every
    // component of the World.
    Camera* first = world.FindObjectOfType<Camera>();
    if (!first || first->IsActiveAndEnabled()) return first;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

bool Camera::CheckSize(Vec2 size, const char* what) const {
    // Zero or NaN would make Scale() 0 or NaN and every conversion divide by it.
    if (std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0) return true;
    Log::Error("Camera on " + Owner().Path() + ": " + what + " " + std::to_string(size.x) + "x" +
               std::to_string(size.y) + " refused; both sides must be positive");
    return false;
}

void Camera::SetReferenceSize(Vec2 size) {
    if (CheckSize(size, "reference size")) referenceSize_ = size;
}

void Camera::SetViewportSize(Vec2 pixels) {
    if (CheckSize(pixels, "viewport size")) viewportSize_ = pixels;
}

float Camera::Scale() const {
    return std::min(viewportSize_.x / referenceSize_.x, viewportSize_.y / referenceSize_.y);
}

Vec2 Camera::ContentOrigin() const {
    return (viewportSize_ - ContentSize()) * 0.5f;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    float s = Scale();
    Vec2 fromCentre = screen - viewportSize_ * 0.5f;
    return Owner().WorldPosition() + Vec2{fromCentre.x / s, -fromCentre.y / s};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    float s = Scale();
    Vec2 rel = world - Owner().WorldPosition();
    return viewportSize_ * 0.5f + Vec2{rel.x * s, -rel.y * s};
}

}  // namespace engine
