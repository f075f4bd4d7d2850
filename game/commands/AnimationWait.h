#pragma once
// The end-of-frame checks with which the presentation commands hold the story: the first
// check runs at the end of the frame the command ran in, so the trigger it sets is seen by
// the wait step of the next frame.
//
//   AnimationWait::UntilFirstPlayEnds(engine, animator, [ticket] { ticket.EndWait(); });
//
// The checks live in the scenario engine's bag: they end with it, not with the object that
// is animated. An animator that is gone (its object destroyed) or stopped (hidden, disabled)
// counts as played, so the story never waits for something that can no longer end.
#include <functional>

#include "platform/engine/Animator.h"
#include "platform/engine/Handle.h"

namespace scenario {
class ScenarioEngine;
}

namespace ADV {

class AnimationWait {
public:
    AnimationWait() = delete;

    // `done` once, at the first end of frame where the current state of layer 0 is past the
    // end of its first play (normalised time above 1).
    static void UntilFirstPlayEnds(scenario::ScenarioEngine& engine,
                                   engine::Handle<engine::Animator> animator,
                                   std::function<void()> done);
    // `done` at the end of this frame: for a row that has nothing to show.
    static void AtEndOfFrame(scenario::ScenarioEngine& engine, std::function<void()> done);
};

}  // namespace ADV
