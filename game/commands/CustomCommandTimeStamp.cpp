#include "game/commands/CustomCommandTimeStamp.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/scenario/ScenarioEngine.h"

namespace ADV {

CustomCommandTimeStamp::CustomCommandTimeStamp(const scenario::CommandRow& row)
    : ScenarioCommand(row), _paramName(row.Arg(1)) {}

void CustomCommandTimeStamp::DoCommand(scenario::ScenarioEngine& scenarioEngine) {
    const std::string stamp = engine::Time::Now().ToString();
    scenario::ScenarioParams& params = scenarioEngine.Params();
    if (params.Has(_paramName)) {
        params.SetString(_paramName, stamp);
        scenarioEngine.RefreshAutoSave();
        return;
    }
    engine::PlayerPrefs::SetString(engine::TextFormat::Format(PrefsKeyFormat, {_paramName}), stamp);
}

}  // namespace ADV
