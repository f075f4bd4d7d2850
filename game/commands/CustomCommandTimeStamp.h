#pragma once
// "TimeStamp", Arg1: records the current local time as stamp text under the parameter
// named in Arg1 and refreshes the auto-save with it; a name the parameter store does not
// declare goes to the preference store as "TesselParam.{name}" instead (no refresh).
#include <string>

#include "platform/scenario/CommandRow.h"
#include "platform/scenario/ScenarioCommand.h"

namespace ADV {

class CustomCommandTimeStamp : public scenario::ScenarioCommand {
public:
    static constexpr const char* PrefsKeyFormat = "TesselParam.{0}";

    explicit CustomCommandTimeStamp(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& scenarioEngine) override;

    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

}  // namespace ADV
