/*
 * Writes the game's visible state, a picture of it or a line of the script's own to the run's
 * transcript. Dump reads the scenario engine and the scene without running a frame, so it shows
 * things as the previous step left them. Screenshot draws the same world to a file and notes the
 * path in the transcript. Echo has its words joined when the step is read, so its run callback
 * writes a single string.
 */
#include "app/headless/OutputSteps.h"

#include <filesystem>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/DriverView.h"
#include "app/headless/DriverWords.h"
#include "app/headless/Transcript.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace app {

namespace {

// A session may have no scenario engine; the buttons and texts are still written then, while the
// screens, place, page and parameters are left out.
void Dump(DriverStepContext& c) {
    Transcript& out = c.out;
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (engine) {
        // The screen manager can be null even when the engine exists, and the screens it lists may
        // be closed, so both are tested.
        if (scenario::ScreenManager* screens = engine->Screens())
            for (scenario::ScreenView* screen : screens->Screens())
                if (screen->IsOpen()) out.Write("dump: screen open: " + screen->ScreenName());
        scenario::ScenarioPlace place = engine->CurrentPlace();
        // With sheet "Main", label "Start" and row offset 3 the line reads "dump: scenario playing
        // at Main *Start +3"; an empty sheet is shown as "-".
        out.Write("dump: scenario " + std::string(engine->IsPlaying() ? "playing" : "stopped") +
                  " at " + (place.sheet.empty() ? "-" : place.sheet) + " *" + place.label + " +" +
                  std::to_string(place.rowOffset));
        const scenario::ScenarioPage& page = engine->Page();
        if (page.HasText())
            out.Write(
                "dump: page: " + (page.NameText().empty() ? "" : "【" + page.NameText() + "】") +
                std::string(page.ShownText()));
    }
    out.Write("dump: buttons: " + DriverView::Buttons(c.world, c.session));
    for (const std::string& text : DriverView::Texts(c.world)) out.Write("dump: text: " + text);
    if (engine) {
        const scenario::ScenarioParams& params = engine->Params();
        // Find returns a pointer that may be null, so a name without a value is skipped.
        for (const std::string& name : params.ParameterNames())
            if (const scenario::ParamValue* v = params.Find(name))
                out.Write("dump: param: " + name + " = " + v->ToString());
    }
}

// Draws at the viewport size that pointer positions are mapped to, so a pixel measured in the
// picture can serve as a drag distance. Only a file that was written gets a transcript line;
// otherwise the step fails.
DriverStepResult Screenshot(DriverStepContext& c, const std::filesystem::path& file) {
    if (!c.renderer().SavePng(c.world, static_cast<int>(DriverView::kViewport.x),
                              static_cast<int>(DriverView::kViewport.y), file))
        return {false, "screenshot: " + file.string() + " could not be written"};
    c.out.Write("screenshot: " + file.string());
    return {};
}

}  // namespace

void OutputSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "dump",
                  .minWords = 0,
                  .maxWords = 0,
                  .usage = "dump",
                  .run =
                      [](DriverStepContext& c, const DriverStep&) {
                          Dump(c);
                          return DriverStepResult{};
                      },
                  .kind = StepKind::Dump});
    registry.Add(
        {.name = "screenshot",
         .minWords = 1,
         .maxWords = 1,
         .usage = "screenshot FILE.png",
         .run = [](DriverStepContext& c,
                   const DriverStep& step) { return Screenshot(c, step.words[0]); },
         .read = [](DriverStep& step) { return DriverWords::ProblemWithPngName(step.words[0]); },
         .kind = StepKind::Screenshot});
    // The maximum of -1 stands for no upper limit, as a text may have any number of words.
    registry.Add({.name = "echo",
                  .minWords = 0,
                  .maxWords = -1,
                  .usage = "echo TEXT",
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          // After the read callback there is exactly one word, possibly empty; the
                          // test covers a step that still has none.
                          c.out.Write(step.words.empty() ? std::string() : step.words[0]);
                          return DriverStepResult{};
                      },
                  .read = [](DriverStep& step) -> std::optional<std::string> {
                      std::string text;
                      // The separator depends on the text so far, so none comes first: "a", "b"
                      // become "a b". No words give one empty string, and echo then writes an
                      // empty line.
                      for (const std::string& word : step.words)
                          text += (text.empty() ? "" : " ") + word;
                      step.words = {text};
                      return std::nullopt;
                  },
                  .kind = StepKind::Echo});
}

}  // namespace app
