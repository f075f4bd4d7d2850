/*
 * Holds the story with one-shot subscriptions to the end of the frame, kept in the scenario
 * engine; First closes the stream after the value that calls `done`.
 */
#include "game/commands/AnimationWait.h"

#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

void AnimationWait::UntilFirstPlayEnds(scenario::ScenarioEngine& engine,
                                       engine::Handle<engine::Animator> animator,
                                       std::function<void()> done) {
    rx::EveryEndOfFrame()
        .Where([animator](int64_t) {
            // The handle is resolved again on each check, and null is tested first because the
            // other tests dereference it. At a normalised time of 0.98 or exactly 1.0 the wait
            // goes on; at 1.02 it ends.
            const engine::Animator* playing = animator.Get();
            return !playing || !playing->HasController() || !playing->IsActiveAndEnabled() ||
                   playing->GetCurrentStateInfo(0).normalizedTime > 1.0f;
        })
        .First()
        .Subscribe([done = std::move(done)](int64_t) { done(); })
        .AddTo(engine);
}

void AnimationWait::AtEndOfFrame(scenario::ScenarioEngine& engine, std::function<void()> done) {
    rx::EveryEndOfFrame()
        .First()
        .Subscribe([done = std::move(done)](int64_t) { done(); })
        .AddTo(engine);
}

}  // namespace ADV
