#pragma once
// AvatarUpdate: the avatar in the scene takes the avatar parameters as they are now and
// recomposes, loading only the layers whose picture changed. No arguments.
//
//   Param,ClothSelect=1,,,,,,,,
//   AvatarUpdate,,,,,,,,,
//
// With no avatar in the scene it does nothing. Lint reports avatar parameters the parameter
// sheet does not declare as integers (the avatar would keep her old value for them).
#include <string>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandAvatarUpdate : public scenario::ScenarioCommand {
public:
    explicit CustomCommandAvatarUpdate(const scenario::CommandRow& row) : ScenarioCommand(row) {}

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;
};

}  // namespace ADV
