#pragma once
// SendMessageByName: finds the object named in Arg1 in the loaded scenes and calls
// OnSendMessage(Arg2, this command) on each of its components that is a SendMessageTarget.
// A target may mark the command waiting; the scenario holds until it is released. The
// other cells (Arg3..) are the target's to read through Row().
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandSendMessageByName : public ScenarioCommand {
public:
    explicit CommandSendMessageByName(const CommandRow& row);

    void DoCommand(ScenarioEngine& engine) override;
    bool Wait(ScenarioEngine& /*engine*/) override { return waiting_; }
    bool MayWait() const override { return true; }  // the target decides, in play

    const std::string& ObjectName() const { return objectName_; }
    const std::string& Method() const { return method_; }
    void SetWaiting(bool waiting) { waiting_ = waiting; }
    bool IsWaiting() const { return waiting_; }

private:
    std::string objectName_;
    std::string method_;
    bool waiting_ = false;
};

}  // namespace scenario
