/*
 * Works out what can follow a command by default: the stock wait step, the next row or a jump
 * target.
 */
#include "platform/scenario/commands/ScenarioCommand.h"

#include <algorithm>

#include "platform/scenario/commands/CommandWaitCustom.h"
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

std::vector<std::string> ScenarioCommand::ExtraCommandIds() const {
    if (registration_ && registration_->waitsForTrigger)
        return {std::string(CommandWaitCustom::kId)};
    return {};
}

bool ScenarioCommand::WaitsForTrigger() const {
    // Asked first, so a class that overrides ExtraCommandIds without the wait id still counts as
    // waiting.
    if (registration_ && registration_->waitsForTrigger) return true;
    const std::vector<std::string> extra = ExtraCommandIds();
    return std::ranges::find(extra, CommandWaitCustom::kId) != extra.end();
}

void ScenarioCommand::NextCommands(const ScenarioScript& script, size_t self,
                                   std::vector<size_t>& next) const {
    next.push_back(self + 1);
    if (WaitsForTrigger()) return;
    // A command at 4 whose label is found at 9 yields 5 and 9; a label not found adds nothing.
    for (const std::string& label : JumpLabels())
        if (auto at = script.FindLabel(label)) next.push_back(*at);
}

}  // namespace scenario
