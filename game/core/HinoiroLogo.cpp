/*
 * A flag in the World's context decides whether this logo plays: Awake either finds it set and
 * hides the object, or sets it and starts the timer that leads through Poll to Finish. MarkPlayed
 * sets the same flag, so it only affects logos that awake after it.
 */
#include "game/core/HinoiroLogo.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"

namespace {

// Whether a logo of this World (one run of the game) has played.
struct SplashPlayed {
    bool played = false;
};

}  // namespace

void HinoiroLogo::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<HinoiroLogo>("HinoiroLogo");
}

void HinoiroLogo::MarkPlayed(engine::World& world) {
    world.Context().Get<SplashPlayed>().played = true;
}

void HinoiroLogo::Awake() {
    SplashPlayed& once = GetWorld().Context().Get<SplashPlayed>();
    if (once.played) {
        Owner().SetActive(false);
        return;
    }
    once.played = true;
    IsPlaying = true;
    if (auto* animator = Owner().GetComponent<engine::Animator>()) _logoAnimator = *animator;
    poll_ = rx::Interval(PollSeconds).Subscribe([this](int64_t) { Poll(); });
}

void HinoiroLogo::Poll() {
    engine::Animator* animator = _logoAnimator.Get();
    // The time is sampled, so it can step past the end: 0.97 waits for another poll, 1.03
    // finishes.
    if (animator && animator->HasController() &&
        animator->GetCurrentStateInfo(0).normalizedTime < 1.0f)
        return;
    Finish();
}

void HinoiroLogo::Finish() {
    poll_.Dispose();
    IsPlaying = false;
    Owner().SetActive(false);
}
