/*
 * Works on two components of the start scene, found anew through the world each time a step runs.
 * `auto-start` sets the time limit of AutoStartGame and restarts its count, and `expect-splash`
 * compares the state of HinoiroLogo with the wanted word. The check lambdas vet the words first,
 * which is why the run functions use them without testing again.
 */
#include "app/headless/StartUpSteps.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "game/core/AutoStartGame.h"
#include "game/core/HinoiroLogo.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace app {

namespace {

// from_chars also reads "inf" and "nan" as floats, so isfinite has to turn them away. "2.5s" fails
// because the s is left over.
std::optional<float> Seconds(const std::string& word) {
    float value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
        value < 0)
        return std::nullopt;
    return value;
}

DriverStepResult AutoStart(DriverStepContext& c, const DriverStep& step) {
    auto* autoStart = c.world.FindObjectOfType<AutoStartGame>(true);
    if (!autoStart) return {false, "no AutoStartGame in the scene"};
    // The limit is written before the component is switched on, so counting begins with the new
    // value.
    autoStart->timeLimit = *Seconds(step.words[0]);
    // Counting starts with the step, also when it was switched on already.
    autoStart->SetEnabled(false);
    autoStart->SetEnabled(true);
    return {};
}

DriverStepResult ExpectSplash(DriverStepContext& c, const DriverStep& step) {
    auto* logo = c.world.FindObjectOfType<HinoiroLogo>(true);
    if (!logo) return {false, "no HinoiroLogo in the scene"};
    const bool shown = logo->Owner().ActiveInHierarchy();
    // Playing and done are not opposites. A logo with IsPlaying set on an inactive object is
    // neither, so both expectations fail, and the message reads "the splash is hidden, IsPlaying".
    // An active one that no longer plays gives "shown, not IsPlaying".
    const bool playing = logo->IsPlaying && shown;
    const bool done = !logo->IsPlaying && !shown;
    // Anything but "playing" means "done" here, since the check lets only these two words through.
    if (step.words[0] == "playing" ? playing : done) return {};
    return {false, std::string("the splash is ") +
                       (playing ? "playing"
                        : done  ? "done"
                                : (shown ? "shown" : "hidden")) +
                       (logo->IsPlaying ? ", IsPlaying" : ", not IsPlaying")};
}

}  // namespace

void StartUpSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "auto-start",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "auto-start SECONDS",
                  .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
                      if (!Seconds(w[0])) return "the time limit is not a number of seconds";
                      return std::nullopt;
                  },
                  .run = AutoStart});
    registry.Add({.name = "expect-splash",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "expect-splash playing|done",
                  .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
                      if (w[0] != "playing" && w[0] != "done") return "playing or done";
                      return std::nullopt;
                  },
                  .run = ExpectSplash});
}

}  // namespace app
