#pragma once
// The maker's splash logo: plays the animation of the animator on its object once, then
// hides itself. Played once per run of the game: a logo of a scene loaded again later in the
// same run hides at once.
//
//   {"name": "Splash", "components": [
//     {"type": "Animator", "fields": {"controller": "Animators/SplashLogo"}},
//     {"type": "HinoiroLogo"}]}
//
// Every 0.1 s it reads the normalised time of the first layer's current state; at 1 it
// stops polling, clears IsPlaying and deactivates its object. Without an animator (or a
// controller) there is nothing to wait for and the logo hides at the first poll.
// Play() only sets IsPlaying; it does not restart the animation.
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Subscription.h"

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

class HinoiroLogo : public engine::Component {
public:
    static constexpr double PollSeconds = 0.1;

    void Play() { IsPlaying = true; }
    // For a host that starts past the splash (the driver, for scripts that do not check it):
    // logos of this World then hide at once, as in a second scene load.
    static void MarkPlayed(engine::World& world);

    static void RegisterType(engine::ComponentRegistry& registry);

    bool IsPlaying = false;

protected:
    void Awake() override;

private:
    void Poll();
    void Finish();

    engine::Handle<engine::Animator> _logoAnimator;
    rx::Subscription poll_;
};
