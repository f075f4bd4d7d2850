/*
 * Ends the scenario by handing the request to the engine.
 */
#include "platform/scenario/commands/CommandEndScenario.h"

#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

void CommandEndScenario::DoCommand(ScenarioEngine& engine) {
    engine.EndScenario();
}

}  // namespace scenario
