/*
 * Writes the current time as text under a name taken from the row. The parameter store is tried
 * first, with a type check shared by the run and the lint pass, and an undeclared name goes to the
 * preferences instead.
 */
#include "game/commands/CustomCommandTimeStamp.h"

#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

CustomCommandTimeStamp::CustomCommandTimeStamp(const scenario::CommandRow& row)
    : ScenarioCommand(row), _paramName(row.Arg(1)) {}

std::optional<std::string> CustomCommandTimeStamp::TypeProblem(
    const scenario::ScenarioParams& params) const {
    const std::optional<scenario::ParamType> type = params.TypeOf(_paramName);
    // An undeclared name is no problem here, since DoCommand sends it to the preferences, where no
    // declared type applies.
    if (!type || *type == scenario::ParamType::String) return std::nullopt;
    return "TimeStamp: '" + _paramName + "' is declared as " +
           std::string(scenario::ParamTypeName(*type)) + ", not a string; no stamp is written";
}

void CustomCommandTimeStamp::Lint(const scenario::LintContext& context,
                                  std::vector<std::string>& problems) const {
    if (std::optional<std::string> problem = TypeProblem(context.params))
        problems.push_back(ToErrorString(*problem));
}

void CustomCommandTimeStamp::DoCommand(scenario::ScenarioEngine& scenarioEngine) {
    const std::string stamp = engine::Time::Now().ToString();
    scenario::ScenarioParams& params = scenarioEngine.Params();
    if (params.Has(_paramName)) {
        if (std::optional<std::string> problem = TypeProblem(params)) {
            engine::Log::Error(ToErrorString(*problem));
            return;
        }
        // The auto-save is refreshed only when the store accepts the value, so a refused write
        // causes no save.
        if (params.SetString(_paramName, stamp)) scenarioEngine.RefreshAutoSave();
        return;
    }
    // A name such as "visit" is stored under the key "TesselParam.visit".
    engine::PlayerPrefs::SetString(engine::TextFormat::Format(PrefsKeyFormat, {_paramName}), stamp);
}

}  // namespace ADV
