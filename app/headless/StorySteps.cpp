/*
 * Moves the story from a script: StartAt and JumpTo go to a label through StoryEntry, and SetParam
 * writes one parameter. Each asks the session for the engine first and tells a name the scenario
 * lacks apart from a request the game refuses. The two label steps run a frame after they succeed,
 * while `set` runs none. Register ties them to their words and marks each with its StepKind.
 */
#include "app/headless/StorySteps.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/DriverWords.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/StoryEntry.h"
#include "platform/scenario/sheets/TextUtil.h"

namespace app {

namespace {

using Result = DriverStepResult;

Result StartAt(DriverStepContext& c, const std::string& label) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (!engine) return {false, "start: the game has no scenario engine"};
    // Looked up beforehand so that a misspelt label gets its own message; a failure further down
    // then means that the game turned down an existing label.
    if (!engine->Script().HasLabel(label))
        return {false, "start: no label " + DriverWords::Quote(label) + " in the scenario"};
    if (!scenario::StoryEntry::StartNewGame(*engine, label))
        return {false, "start: the game refused " + DriverWords::Quote(label)};
    // One frame lets the new game act on the start before the next step of the script.
    c.frames(1);
    return {};
}

// Makes the same checks in the same order as StartAt, but moves the running scenario instead of
// beginning a new game.
Result JumpTo(DriverStepContext& c, const std::string& label) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (!engine) return {false, "jump: the game has no scenario engine"};
    if (!engine->Script().HasLabel(label))
        return {false, "jump: no label " + DriverWords::Quote(label) + " in the scenario"};
    if (!scenario::StoryEntry::JumpTo(*engine, label))
        return {false, "jump: the game refused " + DriverWords::Quote(label)};
    c.frames(1);
    return {};
}

// The declared type decides how the word is read, not its look: "1" becomes a whole number for
// Int, 1.0 for Float and the text "1" for String, and is refused for Bool. Nothing is written
// unless the whole word fits.
Result SetParam(DriverStepContext& c, const std::string& name, const std::string& value) {
    scenario::ScenarioEngine* engine = c.session.Engine();
    if (!engine) return {false, "set: the game has no scenario engine"};
    scenario::ScenarioParams& params = engine->Params();
    std::optional<scenario::ParamType> type = params.TypeOf(name);
    if (!type) return {false, "set: no parameter " + DriverWords::Quote(name)};
    std::optional<scenario::ParamValue> parsed;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    switch (*type) {
        case scenario::ParamType::Int: {
            int32_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // The end test refuses "1.5", where reading stops at the point. "2147483648" is one
            // above the int32 range and fails through ec.
            if (ec == std::errc() && end == last) parsed = scenario::ParamValue(v);
            break;
        }
        case scenario::ParamType::Float: {
            float v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // "inf" and "nan" are valid input for from_chars, so they are kept out here.
            if (ec == std::errc() && end == last && std::isfinite(v))
                parsed = scenario::ParamValue(v);
            break;
        }
        case scenario::ParamType::Bool:
            // Upper and lower case are alike, so "TRUE" works. Any other word leaves parsed empty
            // and falls through to the error below.
            if (scenario::EqualsIgnoreAsciiCase(value, "true")) parsed = scenario::ParamValue(true);
            if (scenario::EqualsIgnoreAsciiCase(value, "false"))
                parsed = scenario::ParamValue(false);
            break;
        case scenario::ParamType::String:
            // A string parameter takes any word as it is, so this case cannot fail to parse.
            parsed = scenario::ParamValue(std::string_view(value));
            break;
    }
    // An empty parsed is the common sign of failure for the cases above. The message names the
    // type, so that "1.5" for an Int explains itself.
    if (!parsed)
        return {false, "set: " + DriverWords::Quote(value) + " is not a value of " +
                           DriverWords::Quote(name) + " (" +
                           std::string(scenario::ParamTypeName(*type)) + ")"};
    // The type already fits at this point, so a false from Set is reported as the game's refusal
    // and not as a bad value.
    if (!params.Set(name, *parsed))
        return {false, "set: the game refused " + DriverWords::Quote(name)};
    return {};
}

}  // namespace

void StorySteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "start",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "start LABEL",
                  .run = [](DriverStepContext& c,
                            const DriverStep& step) { return StartAt(c, step.words[0]); },
                  .kind = StepKind::Start});
    registry.Add({.name = "jump",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "jump LABEL",
                  .run = [](DriverStepContext& c,
                            const DriverStep& step) { return JumpTo(c, step.words[0]); },
                  .kind = StepKind::Jump});
    // Needs exactly two words, name then value, because the lambda reads both without testing the
    // count.
    registry.Add(
        {.name = "set",
         .minWords = 2,
         .maxWords = 2,
         .usage = "set NAME VALUE",
         .run = [](DriverStepContext& c,
                   const DriverStep& step) { return SetParam(c, step.words[0], step.words[1]); },
         .kind = StepKind::Set});
}

}  // namespace app
