/*
 * Jumps to a label that is looked up by name when the row plays.
 */
#include "platform/scenario/commands/CommandJump.h"

#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

void CommandJump::DoCommand(ScenarioEngine& engine) {
    engine.JumpToLabel(label_);
}

void CommandJump::NextCommands(const ScenarioScript& script, size_t /*self*/,
                               std::vector<size_t>& next) const {
    // An unknown label adds no successor; the parser reports it through JumpLabels.
    if (auto at = script.FindLabel(label_)) next.push_back(*at);
}

}  // namespace scenario
