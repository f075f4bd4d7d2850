#include "platform/engine/HorizontalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// Sits on each child and tells the group when the child is activated or deactivated, so a
// button hidden after the dialog was built is already centred in the frame drawn next.
class HorizontalLayoutGroup::ChildWatcher final : public Component {
public:
    explicit ChildWatcher(HorizontalLayoutGroup& group) : group_(group) {}
    bool Serves(const HorizontalLayoutGroup& group) const { return group_.Get() == &group; }

protected:
    void OnEnable() override { Tell(); }
    void OnDisable() override { Tell(); }

private:
    void Tell() {
        if (HorizontalLayoutGroup* group = group_.Get()) group->OnChildToggled();
    }

    Handle<HorizontalLayoutGroup> group_;
};

void HorizontalLayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    Changed();
}

void HorizontalLayoutGroup::SetChildWidth(float width) {
    childWidth_ = width;
    Changed();
}

Vec2 HorizontalLayoutGroup::ExtentOf(const SceneObject& child) const {
    Vec2 extent = LayoutGroup::ExtentOf(child);
    if (childWidth_ > 0.0f) extent.x = childWidth_;
    return extent;
}

float HorizontalLayoutGroup::RowWidth() const {
    float total = 0.0f;
    int n = 0;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        total += ExtentOf(*child).x;
        ++n;
    }
    return n > 0 ? total + spacing_ * static_cast<float>(n - 1) : 0.0f;
}

Vec2 HorizontalLayoutGroup::PreferredSize() const {
    float height = 0.0f;
    for (const auto& child : Owner().Children())
        if (TakesRoom(*child)) height = std::max(height, ExtentOf(*child).y);
    const LayoutPadding& p = Padding();
    return {p.left + p.right + RowWidth(), p.top + p.bottom + height};
}

void HorizontalLayoutGroup::Arrange() {
    const LayoutPadding& p = Padding();
    float width = Owner().Size().x;
    float left =
        -width / 2.0f + p.left + (width - p.left - p.right - RowWidth()) * AlignmentShare().x;
    for (const auto& child : Owner().Children()) {
        if (!TakesRoom(*child)) continue;
        float w = ExtentOf(*child).x;
        child->SetLocalPosition({left + w / 2.0f, child->LocalPosition().y});
        left += w + spacing_;
    }
}

void HorizontalLayoutGroup::Arranged() {
    // After the row is recorded: a new watcher's enable hook then finds nothing to do.
    for (const auto& child : Owner().Children()) {
        if (child->IsDestroying()) continue;
        bool watched = false;
        for (const ChildWatcher* w : child->GetComponents<ChildWatcher>())
            watched = watched || w->Serves(*this);
        if (!watched) child->AddComponent<ChildWatcher>(*this);
    }
}

void HorizontalLayoutGroup::OnChildToggled() {
    if (Live() && !IsDestroying()) Settle();
}

}  // namespace engine
