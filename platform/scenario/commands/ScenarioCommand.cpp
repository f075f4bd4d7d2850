#include "platform/scenario/commands/ScenarioCommand.h"

#include <algorithm>

#include "platform/scenario/commands/CommandWaitCustom.h"
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

void ScenarioCommand::NextCommands(const ScenarioScript& script, size_t self,
                                   std::vector<size_t>& next) const {
    next.push_back(self + 1);
    const std::vector<std::string> extra = ExtraCommandIds();
    if (std::ranges::find(extra, CommandWaitCustom::kId) != extra.end()) return;
    for (const std::string& label : JumpLabels())
        if (auto at = script.FindLabel(label)) next.push_back(*at);
}

}  // namespace scenario
