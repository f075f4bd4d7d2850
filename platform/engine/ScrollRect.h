#pragma once
// A vertical scroll list: moves its content up and down inside a viewport, by a drag of the
// pointer with a short glide after the release, by the mouse wheel, or from code.
//
//   SceneObject& list = panel.CreateChild("List");          // the pointer hits below here
//   SceneObject& viewport = list.CreateChild("Viewport");
//   viewport.SetSize({600, 800});
//   viewport.AddComponent<engine::Image>();                  // catches drags between cells
//   viewport.AddComponent<engine::RectMask>();
//   SceneObject& content = viewport.CreateChild("Content");
//   content.SetSize({600, 120 * cells});                     // or a size fitter sets it
//   auto& scroll = list.AddComponent<engine::ScrollRect>();
//   scroll.SetContent(content);
//   scroll.SetViewport(viewport);
//   scroll.SetNormalizedPosition(1);                         // the bottom of the list
//
// The list owns its content's y: at position 0 the content's top meets the viewport's top,
// at 1 its bottom meets the viewport's bottom; a content no taller than the viewport stays
// at the top. The content's height is its size × its scale, read every frame, so a content
// that grows or shrinks keeps its top where it was (clamped to the new range); code that
// moves the content itself is taken as the new position. Drags and the wheel come from
// PointerDispatcher at frame step 1, for presses on a graphic at or below the list's object:
// past a small distance a drag cancels the press it started as, so a cell's button is not
// pressed. The glide is on the frame clock (its delta), so headless runs repeat exactly.
// Movement stops at the ends. Not supported: horizontal scrolling, elastic overscroll,
// scroll bars, handing a drag on to an outer list, snapping to cells.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"

namespace engine {

class PointerDispatcher;
class SceneObject;

class ScrollRect : public Component {
public:
    const Handle<SceneObject>& Content() const { return content_; }
    void SetContent(Handle<SceneObject> content);
    // The rectangle the content scrolls in; the list's own object when none is set.
    const Handle<SceneObject>& Viewport() const { return viewport_; }
    void SetViewport(Handle<SceneObject> viewport) { viewport_ = viewport; }

    bool Inertia() const { return inertia_; }
    void SetInertia(bool on);
    // The share of the glide's speed left after one second (0..1).
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate);
    // How far one notch of the wheel moves the content, in world units.
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float units);

    // 0 at the top, 1 at the bottom, read from where the content is now.
    float NormalizedPosition() const;
    // Clamped to 0..1 (NaN is ignored); stops any glide and places the content at once.
    void SetNormalizedPosition(float position);
    // In the content parent's units per second; positive while the list moves toward its
    // bottom (the content going up).
    float Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0.0f; }
    bool IsDragging() const { return dragging_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    friend class PointerDispatcher;
    // The pointer's side, in world coordinates.
    void BeginDrag(Vec2 from);
    void Drag(Vec2 to);
    void EndDrag();
    void Wheel(float notches);

    struct Track {
        float top = 0.0f;    // the content's y when its top meets the viewport's top
        float range = 0.0f;  // how far it can move up from there
        float unit = 1.0f;   // world units per unit of the content's parent
    };
    bool Measure(const SceneObject& content, Track& track) const;
    // Takes a move of the content made by someone else as the new offset.
    void Adopt();
    void Place();

    Handle<SceneObject> content_;
    Handle<SceneObject> viewport_;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 60.0f;

    float offset_ = 0.0f;  // how far the content's top is above the viewport's top
    float previous_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    bool released_ = false;  // the drag ended this frame; its last move still counts
    Vec2 dragFrom_{};
    float dragOffset_ = 0.0f;
    bool placed_ = false;
    float placedY_ = 0.0f;
};

}  // namespace engine
