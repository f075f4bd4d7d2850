/*
 * Branches the story on whether a stored stamp matches the current day number, writing a new stamp
 * before it takes the no branch. It jumps directly through the engine, without a wait.
 */
#include "game/commands/CustomCommandTodayTimeStamped.h"

#include <optional>

#include "platform/engine/DateTime.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

// Nothing here catches a throw from ParseLabel, so a bad label cell makes the construction itself
// fail.
CustomCommandTodayTimeStamped::CustomCommandTodayTimeStamped(const scenario::CommandRow& row)
    : ScenarioCommand(row),
      _paramName(row.Arg(1)),
      _yesJumpLabel(row.ParseLabel("Arg2")),
      _noJumpLabel(row.ParseLabel("Arg3")) {}

void CustomCommandTodayTimeStamped::DoCommand(scenario::ScenarioEngine& scenarioEngine) {
    scenario::ScenarioParams& params = scenarioEngine.Params();
    std::string text;
    if (params.Has(_paramName))
        text = params.GetString(_paramName).value_or(std::string());
    else
        text = engine::PlayerPrefs::GetString(
            engine::TextFormat::Format(PrefsKeyFormat, {_paramName}));

    // Read once, so the comparison and the stamp written below agree even if midnight passes in
    // between.
    const engine::DateTime now = engine::Time::Now();
    const std::optional<engine::DateTime> stamp = engine::DateTime::TryParse(text);
    if (stamp && stamp->Day() == now.Day()) {
        scenarioEngine.JumpToLabel(_yesJumpLabel);
        return;
    }
    // Date() drops the time of day, which the test above does not use. The write comes before the
    // jump so that a later run finds it.
    params.SetString(_paramName, now.Date().ToString());
    scenarioEngine.JumpToLabel(_noJumpLabel);
}

}  // namespace ADV
