/*
 * Decides when a layout group must arrange its children, leaving the arranging itself to the
 * derived class. Setting changes and enabling mark the group dirty and settle it at once if it is
 * live; the layout pass calls the same Settle later. Settle compares the children with the record
 * of the last arrangement and does nothing when they match.
 */
#include "platform/engine/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/LayoutPass.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

void LayoutGroup::SetPadding(LayoutPadding padding) {
    padding_ = padding;
    Changed();
}

void LayoutGroup::SetChildAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    Changed();
}

bool LayoutGroup::TakesRoom(const SceneObject& child) {
    // Activity of its own, not in the hierarchy: the layout is right already when the
    // group's object is shown.
    return child.ActiveSelf() && !child.IsDestroying();
}

void LayoutGroup::OnEnable() {
    live_ = true;
    GetWorld().Layout().Add(*this);
    // Settings may have changed while the group was off, so the old record is not relied on.
    dirty_ = true;
    Settle();
}

void LayoutGroup::OnDisable() {
    live_ = false;
    GetWorld().Layout().Remove(*this);
}

void LayoutGroup::Changed() {
    dirty_ = true;
    if (live_) Settle();
}

Vec2 LayoutGroup::ExtentOf(const SceneObject& child) const {
    return {child.Size().x * std::fabs(child.LocalScale().x),
            child.Size().y * std::fabs(child.LocalScale().y)};
}

LayoutGroup::Measure LayoutGroup::MeasureChildren() const {
    Measure m;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        Vec2 e = ExtentOf(*child);
        m.sum = m.sum + e;
        m.largest = {std::max(m.largest.x, e.x), std::max(m.largest.y, e.y)};
        ++m.count;
    }
    return m;
}

Vec2 LayoutGroup::AlignmentShare() const {
    auto i = static_cast<int>(alignment_);
    // The enum is read as a grid of three columns: value 5 gives 5 % 3 = 2 and 5 / 3 = 1, so a
    // share of 1 across and 0.5 down.
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void LayoutGroup::Settle() {
    if (UpToDate()) return;
    Arrange();
    // Recorded after Arrange, so that sizes Arrange itself altered do not count as a change next
    // time.
    Record();
    Arranged();
}

bool LayoutGroup::UpToDate() const {
    if (dirty_ || recordedSize_ != Owner().Size()) return false;
    size_t k = 0;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        if (k == placed_.size() || placed_[k].id != child->InstanceId() ||
            placed_[k].extent != ExtentOf(*child))
            return false;
        ++k;
    }
    // The loop catches added, reordered and resized children; a shorter list, after a removal at
    // the end, shows only here.
    return k == placed_.size();
}

void LayoutGroup::Record() {
    placed_.clear();
    for (const auto& child : Owner().Children())
        if (TakesRoom(*child)) placed_.push_back({child->InstanceId(), ExtentOf(*child)});
    recordedSize_ = Owner().Size();
    dirty_ = false;
}

}  // namespace engine
