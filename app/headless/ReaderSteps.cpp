/*
 * Feeds keys and the secondary mouse button to the world's Input and runs the frames in which the
 * game can notice them. Each step's check callback accepts only words that its run callback can
 * convert again, as the run callback does so without testing the result. Keys are released within
 * the step that pressed them, so none stays down for the next step.
 */
#include "app/headless/ReaderSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/headless/DriverScript.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"

namespace app {

namespace {

// The one list of key names: the check callback and the run callback both go through it, so a key
// added here works in both. Names are matched exactly, in lower case.
std::optional<engine::Key> KeyNamed(const std::string& name) {
    if (name == "enter") return engine::Key::Return;
    if (name == "space") return engine::Key::Space;
    if (name == "escape") return engine::Key::Escape;
    return std::nullopt;
}

}  // namespace

void ReaderSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "key",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "key enter|space|escape",
                  .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
                      if (KeyNamed(w[0])) return std::nullopt;
                      return "'" + w[0] + "' is not a key the game reads";
                  },
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          engine::Key key = *KeyNamed(step.words[0]);
                          // The press needs a frame of its own before the release, or the game
                          // would find the key already up.
                          c.world.GetInput().FeedKey(key, true);
                          c.frames(1);
                          c.world.GetInput().FeedKey(key, false);
                          c.frames(1);
                          return DriverStepResult{};
                      }});
    registry.Add({.name = "hold-ctrl",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "hold-ctrl SECONDS",
                  .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
                      char* end = nullptr;
                      double s = std::strtod(w[0].c_str(), &end);
                      // The whole word must be used up, so "2s" is refused. An empty word parses
                      // as 0 and fails the test for more than 0, and infinity and NaN fail
                      // isfinite.
                      if (end && *end == '\0' && std::isfinite(s) && s > 0 && s <= 3600)
                          return std::nullopt;
                      return "'" + w[0] +
                             "' is not a number of seconds (more than 0, at most 3600)";
                  },
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          double seconds = std::strtod(step.words[0].c_str(), nullptr);
                          c.world.GetInput().FeedKey(engine::Key::Control, true);
                          // Time is counted in frames, rounded to the nearest: 0.5 seconds at 30
                          // frames per second is 15. A hold of 0.01 seconds rounds to 0, so the
                          // minimum of 1 keeps Control down for at least a frame.
                          c.frames(std::max<int64_t>(1, std::llround(seconds * c.framesPerSecond)));
                          c.world.GetInput().FeedKey(engine::Key::Control, false);
                          c.frames(1);
                          return DriverStepResult{};
                      }});
    registry.Add({.name = "right-click",
                  .minWords = 0,
                  .maxWords = 0,
                  .usage = "right-click",
                  .run = [](DriverStepContext& c, const DriverStep&) {
                      // A tap is fed as a whole, with no release to send.
                      c.world.GetInput().FeedSecondaryTap();
                      c.frames(2);
                      return DriverStepResult{};
                  }});
}

}  // namespace app
