/*
 * Hands the row's target label to the engine to jump.
 */
#include "platform/scenario/CommandJump.h"

#include "platform/scenario/ScenarioEngine.h"

namespace scenario {

void CommandJump::DoCommand(ScenarioEngine& engine) {
    engine.JumpToLabel(label_);
}

}  // namespace scenario
