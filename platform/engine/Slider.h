#pragma once
// A value between a minimum and a maximum (progress bars, volume), with a stream of its
// changes.
//
//   slider.SetRange(0, 100);
//   slider.SetWholeNumbers(true);
//   slider.SetValue(42.4f);              // 42; subscribers of OnValueChanged get 42
//
// The value is always kept inside the range (re-clamped when the range or the
// whole-numbers flag changes) and published only when it changes. A range given high to
// low is used as if given low to high. NaN is ignored.
// Not supported: dragging (nothing in the game drags a slider), directions, steps other
// than whole numbers.
#include "platform/engine/Component.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace engine {

class Slider : public Component {
public:
    float Value() const { return value_; }
    void SetValue(float value);
    rx::Observable<float> OnValueChanged() const { return changed_.AsObservable(); }

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetMinValue(float min) { SetRange(min, max_); }
    void SetMaxValue(float max) { SetRange(min_, max); }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // Where the value lies in the range, 0..1 (0 for an empty range): what a host fills.
    float NormalizedValue() const;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

private:
    float Clamp(float value) const;

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    rx::Subject<float> changed_;
};

}  // namespace engine
