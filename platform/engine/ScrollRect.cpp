/*
 * Turns drags, wheel notches, glides and direct settings into one number, offset_, and writes the
 * content's y from it. Measure derives the geometry afresh, Adopt takes in moves made by other
 * code, and Place clamps the offset and applies it. Adopt has to run before Place, or Place would
 * overwrite such a move. Update turns the change since previous_ into a speed during a drag and
 * glides on it afterwards.
 */
#include "platform/engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

// Below this (content units per second) a glide has ended.
constexpr float kStopSpeed = 1.0f;
// How quickly the measured speed of a drag follows the pointer (per second).
constexpr float kVelocityFollow = 10.0f;

}  // namespace

void ScrollRect::SetContent(Handle<SceneObject> content) {
    content_ = content;
    // Keeps Adopt from taking the new content's present y for a move and replacing the zero
    // offset.
    placed_ = false;
    offset_ = previous_ = velocity_ = 0.0f;
    // Set from code between frames: in place before anything draws it.
    if (IsActiveAndEnabled()) Place();
}

void ScrollRect::SetInertia(bool on) {
    inertia_ = on;
    if (!on) velocity_ = 0.0f;
}

void ScrollRect::SetDecelerationRate(float rate) {
    // std::clamp would let NaN through.
    if (std::isnan(rate)) return;
    decelerationRate_ = std::clamp(rate, 0.0f, 1.0f);
}

void ScrollRect::SetScrollSensitivity(float units) {
    if (std::isfinite(units)) scrollSensitivity_ = units;
}

// All results are in units of the content's parent. With unit 1, base 0, a viewport from -400 to
// 400 and a content 1200 high, top is 400 - 600 = -200 and range is 1200 - 800 = 400. The negated
// test also rejects a NaN unit.
bool ScrollRect::Measure(const SceneObject& content, Track& track) const {
    const SceneObject* viewport = viewport_.Get();
    if (!viewport) viewport = &Owner();
    const SceneObject* parent = content.Parent();
    float base = parent ? parent->WorldPosition().y : 0.0f;
    track.unit = parent ? parent->WorldScale().y : 1.0f;
    if (!(track.unit > 0.0f) || !std::isfinite(track.unit)) return false;
    Rect view = viewport->WorldRect();
    float viewTop = (view.y + view.height - base) / track.unit;
    float viewHeight = view.height / track.unit;
    float height = content.Size().y * std::fabs(content.LocalScale().y);
    if (!std::isfinite(viewTop) || !std::isfinite(viewHeight) || !std::isfinite(height))
        return false;
    track.top = viewTop - height / 2.0f;
    track.range = std::max(0.0f, height - viewHeight);
    return true;
}

float ScrollRect::NormalizedPosition() const {
    const SceneObject* content = content_.Get();
    Track track;
    if (!content || !Measure(*content, track) || track.range <= 0.0f) return 0.0f;
    return std::clamp((content->LocalPosition().y - track.top) / track.range, 0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(float position) {
    if (std::isnan(position)) return;
    const SceneObject* content = content_.Get();
    Track track;
    if (!content || !Measure(*content, track)) return;
    offset_ = std::clamp(position, 0.0f, 1.0f) * track.range;
    // Setting both keeps the jump from being measured as speed.
    previous_ = offset_;
    velocity_ = 0.0f;
    Place();
}

void ScrollRect::Adopt() {
    SceneObject* content = content_.Get();
    // Exact comparison works because placedY_ is the very value Place stored. A change of size
    // alone leaves y as it was, so the offset is kept.
    if (!content || !placed_ || content->LocalPosition().y == placedY_) return;
    Track track;
    if (Measure(*content, track)) offset_ = previous_ = content->LocalPosition().y - track.top;
}

void ScrollRect::Place() {
    SceneObject* content = content_.Get();
    Track track;
    if (!content || !Measure(*content, track)) return;
    offset_ = std::clamp(offset_, 0.0f, track.range);
    Vec2 p = content->LocalPosition();
    p.y = track.top + offset_;
    content->SetLocalPosition(p);
    placed_ = true;
    placedY_ = p.y;
}

void ScrollRect::OnEnable() {
    Adopt();
    Place();
    previous_ = offset_;
}

void ScrollRect::OnDisable() {
    dragging_ = released_ = false;
    velocity_ = 0.0f;
}

void ScrollRect::Update() {
    Adopt();
    const float dt = static_cast<float>(GetWorld().Clock().delta);
    if (dragging_ || released_) {
        if (dt > 0.0f) {
            float seen = (offset_ - previous_) / dt;
            // Smooths the speed: at dt 0.02 a fifth of the difference is taken, so 10 units in one
            // frame (500 per second) lift a speed of 0 to 100. The cap stops long frames from
            // overshooting.
            velocity_ += (seen - velocity_) * std::min(1.0f, dt * kVelocityFollow);
        }
        released_ = false;
        if (!inertia_) velocity_ = 0.0f;
    } else if (velocity_ != 0.0f && dt > 0.0f) {
        offset_ += velocity_ * dt;
        // The power makes the decay independent of frame length: two half-second steps slow the
        // glide as much as one full second.
        velocity_ *= std::pow(decelerationRate_, dt);
        if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0.0f;
    }
    float before = offset_;
    Place();
    if (offset_ != before) velocity_ = 0.0f;  // reached an end
    previous_ = offset_;
}

void ScrollRect::LateUpdate() {
    // A size set during Update (a fitter, code) keeps the content's top in place.
    Adopt();
    Place();
    previous_ = offset_;
}

void ScrollRect::BeginDrag(Vec2 from) {
    Adopt();
    dragging_ = true;
    released_ = false;
    velocity_ = 0.0f;
    dragFrom_ = from;
    dragOffset_ = offset_;
}

void ScrollRect::Drag(Vec2 to) {
    if (!dragging_) return;
    SceneObject* content = content_.Get();
    Track track;
    if (!content || !Measure(*content, track)) return;
    // Measured from the start of the drag, so a pointer that overshot an end must come back the
    // same distance before the content moves again.
    offset_ = dragOffset_ + (to.y - dragFrom_.y) / track.unit;
    Place();
}

void ScrollRect::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // Lets the next Update measure the last movement before the glide begins.
    released_ = true;
}

void ScrollRect::Wheel(float notches) {
    if (dragging_) return;
    SceneObject* content = content_.Get();
    Track track;
    if (!content || !Measure(*content, track)) return;
    Adopt();
    velocity_ = 0.0f;
    // Positive notches move toward the top. With sensitivity 60 and unit 2, one notch takes 30 off
    // the offset.
    offset_ -= notches * scrollSensitivity_ / track.unit;
    Place();
    previous_ = offset_;
}

}  // namespace engine
