#pragma once
// Sizes its object to what the layout group on the same object needs: a scroll list's
// content grows with its rows, a tab with its folding body.
//
//   auto& fit = content.AddComponent<engine::ContentSizeFitter>();
//   fit.SetVerticalFit(engine::ContentSizeFitter::Fit::PreferredSize);
//   fit.SetPivot({0.5f, 1.0f});      // the top edge stays where it is; it grows downwards
//
// An axis set to PreferredSize takes the group's PreferredSize; Unconstrained leaves it.
// The pivot (0..1 per axis, 0 = left or bottom; default the centre) is the point of the
// object that stays put when the size changes: its position moves by the rest. A parent's
// layout group places the object afterwards in the same pass, so the pivot matters only
// for an object no group places. Settled by the frame's layout pass before the group on the
// same object arranges, and after every deeper group and fitter.
// Not supported: fitting to a text's own size, minimum or maximum sizes. Without an enabled
// layout group on its object it does nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class Fit { Unconstrained, PreferredSize };

    Fit HorizontalFit() const { return horizontal_; }
    void SetHorizontalFit(Fit fit);
    Fit VerticalFit() const { return vertical_; }
    void SetVerticalFit(Fit fit);
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot);

    // Resizes the object now (the layout pass calls it).
    void Settle();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Fit horizontal_ = Fit::Unconstrained;
    Fit vertical_ = Fit::Unconstrained;
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
