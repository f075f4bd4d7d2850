#pragma once
// "ShowAnimation", Arg1 the template under "Prefabs/" (an Animator on its root). A copy plays
// under the animation parent and the story waits until its Animator's state has played once
// (checked at the end of each frame from the one the row ran in); the copy goes 0.1 s after
// that. A template that is missing or has no Animator with a controller shows nothing: one
// "sheet:row" line, and the story goes on at the end of the frame rather than wait for good.
// `novel lint` names such a row before it runs, and a scene without the animation parent.
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowAnimation : public scenario::ScenarioCommand {
public:
    static constexpr double DestroyDelay = 0.1;

    CustomCommandShowAnimation(const scenario::CommandRow& row,
                               engine::Handle<engine::SceneObject> animationParent);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    const std::string& AnimationPrefabName() const { return _animationPrefabName; }

private:
    engine::Handle<engine::SceneObject> _transform;
    std::string _animationPrefabName;
};

}  // namespace ADV
