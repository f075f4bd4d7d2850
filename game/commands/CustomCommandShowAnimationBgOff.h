#pragma once
// "ShowAnimationBgOff", Arg1 the name of a background animation "ShowAnimationBg" shows (its
// template's name): that one goes; nothing when it is not shown. `novel lint` names a row
// whose name is no template under "Prefabs/", since nothing can ever be shown under it.
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowAnimationBgOff : public scenario::ScenarioCommand {
public:
    CustomCommandShowAnimationBgOff(const scenario::CommandRow& row,
                                    engine::Handle<engine::SceneObject> animationBgParent);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

private:
    engine::Handle<engine::SceneObject> _transform;
    std::string _animationBgPrefabName;
};

}  // namespace ADV
