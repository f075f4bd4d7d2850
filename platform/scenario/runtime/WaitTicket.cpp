/*
 * Ties a late result to one wait: the engine's generation number is copied at construction, and
 * each use compares it with the current one before touching the engine.
 */
#include "platform/scenario/runtime/WaitTicket.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

WaitTicket::WaitTicket(ScenarioEngine& engine)
    : engine_(&engine), generation_(engine.WaitGeneration()) {}

ScenarioEngine* WaitTicket::Engine() const {
    ScenarioEngine* engine = engine_.Get();
    return engine && engine->WaitGeneration() == generation_ ? engine : nullptr;
}

bool WaitTicket::EndWait() const {
    ScenarioEngine* engine = Engine();
    if (!engine) return false;
    engine->SetCustomInputTrigger();
    return true;
}

bool WaitTicket::Jump(std::string_view label) const {
    ScenarioEngine* engine = Engine();
    if (!engine) return false;
    // Read before the jump is tried, so the error can name the row it came from; null gives the
    // plain "scenario: " prefix.
    const ScenarioCommand* from = engine->CurrentCommand();
    if (engine->JumpToLabel(label)) return true;
    const std::string message = "no label to go to; the scenario ends here";
    engine::Log::Error(from ? from->ToErrorString(message) : "scenario: " + message);
    engine->EndScenario();
    return false;
}

}  // namespace scenario
