/*
 * Hands the row's whole work to the engine's selections, keeping no state.
 */
#include "game/commands/CustomCommandSelectionReset.h"

#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

void CustomCommandSelectionReset::DoCommand(scenario::ScenarioEngine& engine) {
    engine.Selections().Close();
}

}  // namespace ADV
