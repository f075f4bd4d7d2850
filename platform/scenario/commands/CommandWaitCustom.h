#pragma once
// The stock wait step "WaitCustom": holds the scenario until the custom input trigger is
// set, and consumes it. The parser places one after every command whose ExtraCommandIds
// name it; a sheet may also use it as a row of its own.
#include <string_view>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandWaitCustom : public ScenarioCommand {
public:
    static constexpr std::string_view kId = "WaitCustom";

    explicit CommandWaitCustom(const CommandRow& row) : ScenarioCommand(row) {}
    void DoCommand(ScenarioEngine& /*engine*/) override {}
    bool Wait(ScenarioEngine& engine) override;
    bool MayWait() const override { return true; }
};

}  // namespace scenario
