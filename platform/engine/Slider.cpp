/*
 * Keeps a number within a range and publishes its changes. Range and whole-number changes pass
 * through SetValue too, so clamping and publishing happen in one place.
 */
#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float value) const {
    float lo = std::min(min_, max_);
    float hi = std::max(min_, max_);
    float v = std::clamp(value, lo, hi);
    if (!wholeNumbers_) return v;
    float r = std::round(v);
    // Rounding can leave the range: with 0.4 to 2.6, the value 0.4 rounds to 0 and becomes 1,
    // while 2.6 rounds to 3 and becomes 2.
    if (r < lo) r = std::ceil(lo);
    if (r > hi) r = std::floor(hi);
    // A range without a whole number in it (0.2..0.8) keeps the end nearest the value.
    return r >= lo && r <= hi ? r : v;
}

void Slider::SetValue(float value) {
    if (std::isnan(value)) return;
    float clamped = Clamp(value);
    if (clamped == value_) return;
    value_ = clamped;
    changed_.OnNext(value_);
}

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    min_ = min;
    max_ = max;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    SetValue(value_);
}

float Slider::NormalizedValue() const {
    if (min_ == max_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

}  // namespace engine
