#pragma once
// The driver steps around the start of the game:
//
//   auto-start SECONDS          the title's auto start is switched on with that time limit
//                               (the demo ships it switched off); counting starts now
//   expect-splash playing|done  the splash logo is still playing, or has played and is hidden
//
// Both fail when the scene has no such component.
namespace app {

class DriverStepRegistry;

class StartUpSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
