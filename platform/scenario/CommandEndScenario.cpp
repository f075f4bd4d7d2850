/*
 * Ends the whole scenario through the engine when the row runs.
 */
#include "platform/scenario/CommandEndScenario.h"

#include "platform/scenario/ScenarioEngine.h"

namespace scenario {

void CommandEndScenario::DoCommand(ScenarioEngine& engine) {
    engine.EndScenario();
}

}  // namespace scenario
