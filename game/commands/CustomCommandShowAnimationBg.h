#pragma once
// "ShowAnimationBg", Arg1 the template under "Prefabs/": the background animations shown so
// far go and a copy of it stays under the background animation parent, named like the
// template, until the next "ShowAnimationBg" or a "ShowAnimationBgOff" of that name. A missing
// template leaves the background empty, with one "sheet:row" line; `novel lint` names it
// before the row runs. The story does not wait.
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowAnimationBg : public scenario::ScenarioCommand {
public:
    CustomCommandShowAnimationBg(const scenario::CommandRow& row,
                                 engine::Handle<engine::SceneObject> animationBgParent);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

private:
    engine::Handle<engine::SceneObject> _transform;
    std::string _animationBgPrefabName;
};

}  // namespace ADV
