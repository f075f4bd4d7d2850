/*
 * Ends the wait with the same engine call that uses the trigger up.
 */
#include "platform/scenario/commands/CommandWaitCustom.h"

#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

bool CommandWaitCustom::Wait(ScenarioEngine& engine) {
    return !engine.ConsumeCustomInputTrigger();
}

}  // namespace scenario
