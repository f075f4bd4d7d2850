#include "platform/engine/HorizontalLayoutGroup.h"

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

Vec2 HorizontalLayoutGroup::PreferredSize() const {
    Measure m = MeasureChildren();
    const LayoutPadding& p = Padding();
    return {p.left + p.right + m.Span(m.sum.x, spacing_), p.top + p.bottom + m.largest.y};
}

void HorizontalLayoutGroup::Arrange() {
    const LayoutPadding& p = Padding();
    Measure m = MeasureChildren();
    float width = Owner().Size().x;
    float left = -width / 2.0f + p.left +
                 (width - p.left - p.right - m.Span(m.sum.x, spacing_)) * AlignmentShare().x;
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
