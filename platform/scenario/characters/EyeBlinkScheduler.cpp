/*
 * Runs blinking as a chain of routines that each start the next, with `second` deciding whether a
 * blink's completion may draw for another blink or goes straight to a new wait.
 */
#include "platform/scenario/characters/EyeBlinkScheduler.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace scenario {

void EyeBlinkScheduler::StartWaiting() {
    // Sorting the bounds lets swapped settings work: 6 and 2 still draw from 2 to 6.
    const double low = std::min(IntervalMin, IntervalMax);
    const double high = std::max(IntervalMin, IntervalMax);
    StartRoutine(WaitThenBlink(engine::Random::Current().Uniform(low, high), false));
}

engine::Routine EyeBlinkScheduler::WaitThenBlink(double seconds, bool second) {
    co_await engine::WaitForSeconds{seconds};
    // The completion starts the chain's next routine; this one ends right after it.
    if (second)
        StartRoutine(CoEyeBlink([this] { StartWaiting(); }));
    else
        StartRoutine(CoEyeBlink([this] { AfterBlink(); }));
}

void EyeBlinkScheduler::AfterBlink() {
    if (engine::Random::Current().Uniform(0.0, 1.0) < DoubleBlinkChance)
        StartRoutine(WaitThenBlink(DoubleBlinkInterval, true));
    else
        StartWaiting();
}

}  // namespace scenario
