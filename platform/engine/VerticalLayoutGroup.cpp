#include "platform/engine/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace engine {

void VerticalLayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    Changed();
}

float VerticalLayoutGroup::StackHeight() const {
    float total = 0.0f;
    int n = 0;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        total += ExtentOf(*child).y;
        ++n;
    }
    return n > 0 ? total + spacing_ * static_cast<float>(n - 1) : 0.0f;
}

Vec2 VerticalLayoutGroup::PreferredSize() const {
    float width = 0.0f;
    for (const auto& child : Owner().Children())
        if (TakesRoom(*child)) width = std::max(width, ExtentOf(*child).x);
    const LayoutPadding& p = Padding();
    return {p.left + p.right + width, p.top + p.bottom + StackHeight()};
}

void VerticalLayoutGroup::Arrange() {
    const LayoutPadding& p = Padding();
    const Vec2 size = Owner().Size();
    const Vec2 share = AlignmentShare();
    float top = size.y / 2.0f - p.top - (size.y - p.top - p.bottom - StackHeight()) * share.y;
    float left = -size.x / 2.0f + p.left;
    float room = size.x - p.left - p.right;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        Vec2 extent = ExtentOf(*child);
        child->SetLocalPosition(
            {left + (room - extent.x) * share.x + extent.x / 2.0f, top - extent.y / 2.0f});
        top -= extent.y + spacing_;
    }
}

}  // namespace engine
