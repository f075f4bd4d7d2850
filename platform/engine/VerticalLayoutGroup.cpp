/*
 * Measures the children that take room, then moves a cursor down from the top edge, in coordinates
 * whose origin is the middle of the object's rectangle.
 */
#include "platform/engine/VerticalLayoutGroup.h"

#include "platform/engine/SceneObject.h"

namespace engine {

void VerticalLayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    Changed();
}

Vec2 VerticalLayoutGroup::PreferredSize() const {
    Measure m = MeasureChildren();
    const LayoutPadding& p = Padding();
    return {p.left + p.right + m.largest.x, p.top + p.bottom + m.Span(m.sum.y, spacing_)};
}

void VerticalLayoutGroup::Arrange() {
    const LayoutPadding& p = Padding();
    const Vec2 size = Owner().Size();
    const Vec2 share = AlignmentShare();
    Measure m = MeasureChildren();
    // The spare height times share.y ends up above the stack: height 100, no padding, a stack of
    // 60 and share.y = 0.5 give top = 50 - 40 * 0.5 = 30.
    float top =
        size.y / 2.0f - p.top - (size.y - p.top - p.bottom - m.Span(m.sum.y, spacing_)) * share.y;
    float left = -size.x / 2.0f + p.left;
    float room = size.x - p.left - p.right;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        Vec2 extent = ExtentOf(*child);
        // The position set is the child's middle, hence the half extents.
        child->SetLocalPosition(
            {left + (room - extent.x) * share.x + extent.x / 2.0f, top - extent.y / 2.0f});
        top -= extent.y + spacing_;
    }
}

}  // namespace engine
