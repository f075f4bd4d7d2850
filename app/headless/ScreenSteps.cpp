/*
 * Puts the `open` word of a driver script through to the scenario's ScreenManager. The registered
 * run lambda hands the step's one word to OpenScreen, which goes from the session to the engine to
 * its screens and stops with a message at the first of these that is absent.
 */
#include "app/headless/ScreenSteps.h"

#include <string>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/DriverWords.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace app {

namespace {

DriverStepResult OpenScreen(DriverStepContext& c, const std::string& name) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    scenario::ScreenManager* screens = engine ? engine->Screens() : nullptr;
    if (!screens) return {false, "open: the game has no scenario screens"};
    scenario::ScreenView* screen = screens->Find(name);
    if (!screen) {
        // Screens A and B give "(there are A, B)", so a misspelt name can be corrected from the
        // message alone.
        std::string known;
        for (scenario::ScreenView* s : screens->Screens())
            known += (known.empty() ? "" : ", ") + s->ScreenName();
        return {false,
                "open: no screen " + DriverWords::Quote(name) + " (there are " + known + ")"};
    }
    // The screen open now is handed over as the one to return to. The frame run afterwards gives
    // the opening its first update before the next step looks.
    screen->Open(screens->Current());
    c.frames(1);
    return {};
}

}  // namespace

void ScreenSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "open",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "open SCREEN",
                  .run = [](DriverStepContext& c, const DriverStep& step) {
                      return OpenScreen(c, step.words[0]);
                  }});
}

}  // namespace app
