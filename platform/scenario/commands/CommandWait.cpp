#include "platform/scenario/commands/CommandWait.h"

#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

CommandWait::CommandWait(const CommandRow& row)
    : ScenarioCommand(row), seconds_(row.ParseCell<float>("Arg1")) {
    if (seconds_ < 0.0f) throw CommandRowError(row.ErrorAt("Arg1: a wait cannot be negative"));
}

void CommandWait::DoCommand(ScenarioEngine& engine) {
    until_ = engine.Now() + seconds_;
}

bool CommandWait::Wait(ScenarioEngine& engine) {
    // Frame times are sums of 1/60: without the margin a 1 s wait could take a frame more.
    return !engine.IsSkip() && engine.Now() + 1e-6 < until_;
}

}  // namespace scenario
