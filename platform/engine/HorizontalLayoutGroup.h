#pragma once
// Places the active children of its object in one row, left to right in child order,
// centred on the object: a dialog's button row stays centred when code hides a button.
//
//   auto& row = buttons.AddComponent<engine::HorizontalLayoutGroup>();
//   row.SetSpacing(24);              // gap between neighbours
//   no.SetActive(false);             // "yes" is centred at once, before the next frame
//
// A child is as wide as its size × its scale, or childWidth for every child when that is
// above 0. Only x is set: each child keeps its own y, inactive children keep their place.
// The left and right padding and the horizontal part of the child alignment (LayoutGroup)
// place the row in the object's width; centred, the default, needs no width. Activating or
// deactivating a child re-arranges at once (the group puts a small watcher component on
// each child for this); a child added, removed, reordered or resized is seen by the
// frame's layout pass. A disabled group, or one on an inactive object, moves nothing.
// Not supported: wrapping onto a second row, stretching or shrinking children to fit,
// rotation.
#include "platform/engine/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(TextAlignment::MiddleCenter) {}

    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    float ChildWidth() const { return childWidth_; }
    // 0 (the default) uses each child's own width.
    void SetChildWidth(float width);

    // The row's width with padding, and the tallest child's height.
    Vec2 PreferredSize() const override;

protected:
    Vec2 ExtentOf(const SceneObject& child) const override;
    void Arrange() override;
    void Arranged() override;

private:
    class ChildWatcher;

    void OnChildToggled();

    float spacing_ = 0.0f;
    float childWidth_ = 0.0f;
};

}  // namespace engine
