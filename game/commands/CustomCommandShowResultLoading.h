#pragma once
// "ShowResultLoading", Arg1 the trigger ("Show" when empty) fired on the result panel's
// Animator. The panel is shown and the story waits until the state the Animator is in has
// played once (checked at the end of each frame from the one the row ran in); the panel stays
// shown. Without a panel or an Animator with a controller in the scene the story goes on at
// the end of the frame, with one "sheet:row" line; `novel lint` names that and a trigger the
// controller does not have.
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowResultLoading : public scenario::ScenarioCommand {
public:
    CustomCommandShowResultLoading(const scenario::CommandRow& row,
                                   engine::Handle<engine::SceneObject> resultLoading);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    const std::string& Trigger() const { return _trigger; }

private:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::SceneObject> _resultPanel;
    std::string _trigger;
};

}  // namespace ADV
