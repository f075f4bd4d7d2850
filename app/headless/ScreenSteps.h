#pragma once
// The driver step that opens a screen of the scenario UI, as a menu button would:
//
//   open NAME         opens the screen NAME (SaveScreen, LoadScreen, ConfigScreen...) over
//                     the one open now, which Back() returns to
//
// A name the UI does not have fails the step and lists the screens it has.
// Not supported: closing a screen (tap its back button).
namespace app {

class DriverStepRegistry;

class ScreenSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
