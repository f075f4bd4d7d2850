#pragma once
// Stacks the children of its object top to bottom in child order: a list, or a tab whose
// folding body pushes the tabs after it down (with a ContentSizeFitter the object grows
// and shrinks with its children).
//
//   auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
//   list.SetSpacing(12);
//   list.SetPadding({.top = 20, .bottom = 20});
//   content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
//       engine::ContentSizeFitter::Fit::PreferredSize);
//
// A child is as tall and wide as its size × |scale|; children that are inactive themselves
// take no room. The padding is kept inside the object's rectangle; the child alignment
// (default UpperLeft) places the stack in it: its vertical part moves the whole stack when
// it is shorter than the rectangle, its horizontal part places each child in the width.
// Both x and y of every child are set. Arranged by the frame's layout pass (LayoutGroup).
// Not supported: stretching children to the width or height, reverse order.
#include "platform/engine/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(TextAlignment::UpperLeft) {}

    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);

    // The widest child and the stack's height, with padding.
    Vec2 PreferredSize() const override;

protected:
    void Arrange() override;

private:
    float spacing_ = 0.0f;
};

}  // namespace engine
