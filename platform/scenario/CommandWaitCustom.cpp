/*
 * Holds the scenario until a custom input trigger can be consumed.
 */
#include "platform/scenario/CommandWaitCustom.h"

#include "platform/scenario/ScenarioEngine.h"

namespace scenario {

bool CommandWaitCustom::Wait(ScenarioEngine& engine) {
    return !engine.ConsumeCustomInputTrigger();
}

}  // namespace scenario
