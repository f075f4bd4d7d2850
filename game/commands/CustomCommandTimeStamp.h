#pragma once
// "TimeStamp", Arg1: records the current local time as stamp text under the parameter
// named in Arg1 and refreshes the auto-save with it; a name the parameter store does not
// declare goes to the preference store as "TesselParam.{name}" instead (no refresh). A name
// declared as another type than a string is left alone with one "sheet:row" line, in play
// (no refresh either) and in `novel lint`.
#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandTimeStamp : public scenario::ScenarioCommand {
public:
    static constexpr const char* PrefsKeyFormat = "TesselParam.{0}";

    explicit CustomCommandTimeStamp(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& scenarioEngine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    const std::string& ParamName() const { return _paramName; }

private:
    // What is wrong with stamping a parameter of that name; nullopt when nothing is.
    std::optional<std::string> TypeProblem(const scenario::ScenarioParams& params) const;

    std::string _paramName;
};

}  // namespace ADV
