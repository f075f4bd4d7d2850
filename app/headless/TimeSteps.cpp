/*
 * Handles script time in two stages. Each read function turns the words into a typed field of the
 * step (time, seconds or count) or returns a complaint, and the run function later works from that
 * field. `wait` and `frames` run frames; `clock` and `pause` act on the virtual host alone, and
 * `restart` passes a new start time to the context.
 */
#include "app/headless/TimeSteps.h"

#include <cmath>

#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/DriverWords.h"
#include "app/headless/Transcript.h"
#include "platform/engine/VirtualHost.h"

namespace app {

namespace {

constexpr std::string_view kClockUsage = "clock YYYY-MM-DD HH:MM:SS";

// step.seconds is written only when the word is good; a returned text is the error. Shared by
// `wait`, `pause` and `restart`.
std::optional<std::string> ReadSeconds(DriverStep& step, std::string_view word) {
    std::optional<double> value = DriverWords::Number(word);
    if (!value || *value < 0)
        return "'" + std::string(word) + "' is not a number of seconds (0 or more)";
    step.seconds = *value;
    return std::nullopt;
}

std::optional<std::string> ReadFirstSeconds(DriverStep& step) {
    return ReadSeconds(step, step.words[0]);
}

}  // namespace

void TimeSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "clock",
                  .minWords = 1,
                  .maxWords = 2,
                  .usage = std::string(kClockUsage),
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          c.host.Wall().Set(step.time);
                          return DriverStepResult{};
                      },
                  .read = [](DriverStep& step) -> std::optional<std::string> {
                      const auto& w = step.words;
                      // Date and time usually come as two words and are joined with a space again;
                      // a single word is taken as the whole text. Clock decides whether the result
                      // is a time.
                      std::string text = w.size() == 2 ? w[0] + " " + w[1] : w[0];
                      std::optional<engine::DateTime> time = DriverWords::Clock(text);
                      if (!time)
                          return "'" + text + "' is not a time; usage: " + std::string(kClockUsage);
                      step.time = *time;
                      return std::nullopt;
                  },
                  .kind = StepKind::Clock});
    registry.Add(
        {.name = "wait",
         .minWords = 1,
         .maxWords = 1,
         .usage = "wait SECONDS",
         .run =
             [](DriverStepContext& c, const DriverStep& step) {
                 // Rounds up, so the wait is not shorter than asked: at 60 frames per second 0.51
                 // s is 30.6 and runs 31 frames. Taking off 1e-6 first keeps a rounding error such
                 // as 30.0000000001 from adding a 31st frame to 0.5 s, and `wait 0` still runs
                 // none.
                 c.frames(static_cast<int64_t>(std::ceil(step.seconds * c.framesPerSecond - 1e-6)));
                 return DriverStepResult{};
             },
         .read = ReadFirstSeconds,
         .kind = StepKind::Wait});
    registry.Add({.name = "frames",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "frames N",
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          c.frames(step.count);
                          return DriverStepResult{};
                      },
                  .read = [](DriverStep& step) -> std::optional<std::string> {
                      std::optional<int64_t> n = DriverWords::Whole(step.words[0]);
                      // Zero is allowed and runs no frame; a negative count is refused here,
                      // before it can reach c.frames.
                      if (!n || *n < 0)
                          return "'" + step.words[0] + "' is not a number of frames (0 or more)";
                      step.count = *n;
                      return std::nullopt;
                  },
                  .kind = StepKind::Frames});
    registry.Add({.name = "pause",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "pause SECONDS",
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          // Written before Pause, so that whatever is written during the pause
                          // stands between the two lines.
                          c.out.Write("app paused");
                          c.host.Pause(step.seconds);
                          c.out.Write("app resumed after " + step.words[0] +
                                      " s in the background");
                          // No frame runs in this step, so the transcript is polled by hand;
                          // changes made during the pause then show up here and not after a later
                          // step.
                          c.out.Poll(c.world);
                          return DriverStepResult{};
                      },
                  .read = ReadFirstSeconds,
                  .kind = StepKind::Pause});
    registry.Add({.name = "restart",
                  .minWords = 0,
                  .maxWords = 1,
                  .usage = "restart [SECONDS]",
                  .run =
                      [](DriverStepContext& c, const DriverStep& step) {
                          // The new time is worked out from the clock of the running app, before
                          // c.restart ends it. For example, 10:00:00 with `restart 30` starts
                          // again at 10:00:30.
                          engine::DateTime next = c.host.Wall().Now().AddSeconds(step.seconds);
                          c.out.Write("app ended");
                          std::string error;
                          if (!c.restart(next, &error))
                              return DriverStepResult{false, "restart: " + error};
                          return DriverStepResult{};
                      },
                  .read = [](DriverStep& step) -> std::optional<std::string> {
                      // Without a word step.seconds stays untouched; the test also keeps words[0]
                      // from being read on an empty list.
                      return step.words.empty() ? std::nullopt : ReadSeconds(step, step.words[0]);
                  },
                  .kind = StepKind::Restart});
}

}  // namespace app
