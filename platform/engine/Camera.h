#pragma once
// The orthographic camera that maps the world to the window: it shows the reference
// screen (750 × 1334 world units by default, a portrait phone) centred on its object's
// world position, scaled to fit the actual viewport and letterboxed to keep the aspect.
//
//   auto* camera = engine::Camera::Main(world);
//   camera->SetViewportSize({1080, 1920});                       // the host's window, pixels
//   engine::Vec2 world = camera->ScreenToWorldPoint({540, 960});  // the touch → world
//
// Screen points are in viewport pixels from the top-left, y down, as hosts report the
// pointer; world points are y up. One world unit is one reference-screen pixel, the unit
// of SceneObject positions. Points in the letterbox bars map to world points outside the
// reference screen. Not supported: perspective, rotation, zoom, several viewports.
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

class World;

class Camera : public Component {
public:
    static constexpr Vec2 DefaultReferenceSize{750.0f, 1334.0f};

    // The first active and enabled camera of the loaded scenes, or none.
    static Camera* Main(World& world);

    Vec2 ReferenceSize() const { return referenceSize_; }
    // Both sides must be positive and finite; anything else is refused with an error line.
    void SetReferenceSize(Vec2 size);
    Vec2 ViewportSize() const { return viewportSize_; }
    void SetViewportSize(Vec2 pixels);
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }

    // Viewport pixels per world unit.
    float Scale() const;
    // The letterboxed picture inside the viewport: top-left corner and size, in pixels.
    Vec2 ContentOrigin() const;
    Vec2 ContentSize() const { return referenceSize_ * Scale(); }

    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;

private:
    bool CheckSize(Vec2 size, const char* what) const;

    Vec2 referenceSize_ = DefaultReferenceSize;
    Vec2 viewportSize_ = DefaultReferenceSize;
    Color background_ = Color::Black();
};

}  // namespace engine
