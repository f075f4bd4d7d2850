#pragma once
// Wait: holds the scenario for Arg1 seconds on the frame clock (skip ends it at once).
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandWait : public ScenarioCommand {
public:
    explicit CommandWait(const CommandRow& row);

    void DoCommand(ScenarioEngine& engine) override;
    bool Wait(ScenarioEngine& engine) override;
    bool MayWait() const override { return seconds_ > 0.0f; }

private:
    float seconds_;
    double until_ = 0.0;
};

}  // namespace scenario
