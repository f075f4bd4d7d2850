#pragma once
// "TodayTimeStamped", Arg1 stamp name, Arg2 yes label, Arg3 no label: jumps to the yes
// label when the stamp falls on today's day of the month, otherwise stamps today at
// 00:00:00 and jumps to the no label, so the sheet's no branch runs once a day.
//
// Only the day of the month is compared: a stamp from the same day number of an earlier
// month or year counts as today. A name the parameter store does not declare is read from
// the preference store as "Param.{name}" (not the key TimeStamp writes), and the write of
// today is refused there, so such a row takes the no branch every time. Text that does not
// parse counts as another day.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandTodayTimeStamped : public scenario::ScenarioCommand {
public:
    static constexpr const char* PrefsKeyFormat = "Param.{0}";

    explicit CustomCommandTodayTimeStamped(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& scenarioEngine) override;
    std::vector<std::string> JumpLabels() const override { return {_yesJumpLabel, _noJumpLabel}; }

    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
    std::string _yesJumpLabel;
    std::string _noJumpLabel;
};

}  // namespace ADV
