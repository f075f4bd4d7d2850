#include "platform/engine/HorizontalLayoutGroup.h"

#include <cmath>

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
    dirty_ = true;
    if (live_) Arrange();
}

void HorizontalLayoutGroup::SetChildWidth(float width) {
    childWidth_ = width;
    dirty_ = true;
    if (live_) Arrange();
}

void HorizontalLayoutGroup::OnEnable() {
    live_ = true;
    Arrange();
}

void HorizontalLayoutGroup::OnDisable() {
    live_ = false;
}

void HorizontalLayoutGroup::LateUpdate() {
    if (!UpToDate()) Arrange();
}

float HorizontalLayoutGroup::WidthOf(const SceneObject& child) const {
    return childWidth_ > 0.0f ? childWidth_ : child.Size().x * std::fabs(child.LocalScale().x);
}

bool HorizontalLayoutGroup::Counts(const SceneObject& child) {
    // Activity of its own, not in the hierarchy: the row is right already when the group's
    // object is shown.
    return child.ActiveSelf() && !child.IsDestroying();
}

bool HorizontalLayoutGroup::UpToDate() const {
    if (dirty_) return false;
    size_t k = 0;
    for (const auto& child : Owner().Children()) {
        if (!Counts(*child)) continue;
        if (k == placed_.size() || placed_[k].child.Get() != child.get() ||
            placed_[k].width != WidthOf(*child))
            return false;
        ++k;
    }
    return k == placed_.size();
}

void HorizontalLayoutGroup::Arrange() {
    placed_.clear();
    float total = 0.0f;
    for (const auto& child : Owner().Children()) {
        if (!Counts(*child)) continue;
        placed_.push_back({Handle<SceneObject>(child.get()), WidthOf(*child)});
        total += placed_.back().width;
    }
    if (!placed_.empty()) total += spacing_ * static_cast<float>(placed_.size() - 1);
    float left = -total / 2.0f;
    for (const Placed& p : placed_) {
        SceneObject* child = p.child.Get();
        child->SetLocalPosition({left + p.width / 2.0f, child->LocalPosition().y});
        left += p.width + spacing_;
    }
    dirty_ = false;
    // After the row is recorded: a new watcher's enable hook then finds nothing to do.
    WatchChildren();
}

void HorizontalLayoutGroup::WatchChildren() {
    for (const auto& child : Owner().Children()) {
        if (child->IsDestroying()) continue;
        bool watched = false;
        for (const ChildWatcher* w : child->GetComponents<ChildWatcher>())
            watched = watched || w->Serves(*this);
        if (!watched) child->AddComponent<ChildWatcher>(*this);
    }
}

void HorizontalLayoutGroup::OnChildToggled() {
    if (live_ && !IsDestroying() && !UpToDate()) Arrange();
}

}  // namespace engine
