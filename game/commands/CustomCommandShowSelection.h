#pragma once
// "ShowSelection", Arg1 the trigger ("Open" when empty) fired on the selection object's
// Animator; what it animates is the template's. Read each time the row runs; the story does
// not wait. `novel lint` names a scene without the object or its Animator, and a trigger the
// controller does not have.
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowSelection : public scenario::ScenarioCommand {
public:
    CustomCommandShowSelection(const scenario::CommandRow& row,
                               engine::Handle<engine::SceneObject> selection);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

private:
    std::string TriggerOf() const;

    engine::Handle<engine::SceneObject> _selection;
    engine::Handle<engine::Animator> _animator;
    std::string _trigger;
};

}  // namespace ADV
