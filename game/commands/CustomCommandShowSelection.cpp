/*
 * Fires a trigger on the selection object's Animator and returns at once, with no wait ticket. The
 * Animator is looked up at construction, while the trigger name is worked out by one helper that
 * both the run and the lint pass call.
 */
#include "game/commands/CustomCommandShowSelection.h"

#include "game/commands/AnimationTemplate.h"
#include "platform/engine/Log.h"

namespace ADV {

CustomCommandShowSelection::CustomCommandShowSelection(
    const scenario::CommandRow& row, engine::Handle<engine::SceneObject> selection)
    : ScenarioCommand(row), _selection(std::move(selection)) {
    if (engine::SceneObject* object = _selection.Get())
        _animator = object->GetComponent<engine::Animator>();
}

// An empty cell gives "Open"; other text is passed on as it stands, and only the lint pass
// compares it with the controller.
std::string CustomCommandShowSelection::TriggerOf() const {
    return Row().IsEmpty("Arg1") ? std::string("Open") : std::string(Row().Arg(1));
}

void CustomCommandShowSelection::Lint(const scenario::LintContext& /*context*/,
                                      std::vector<std::string>& problems) const {
    if (!_selection) {
        problems.push_back(ToErrorString(
            "ShowSelection: no selection object in the scene (CustomCommandManager._selection)"));
        return;
    }
    // Calls TriggerOf() because _trigger is filled only by DoCommand, which need not have run
    // before linting.
    if (auto problem = AnimationTemplate::TriggerProblem(_animator.Get(), TriggerOf()))
        problems.push_back(ToErrorString("ShowSelection: the selection object: " + *problem));
}

void CustomCommandShowSelection::DoCommand(scenario::ScenarioEngine& /*engine*/) {
    _trigger = TriggerOf();
    // One test covers both a missing object and an object without an Animator, as either leaves
    // this handle empty.
    if (engine::Animator* animator = _animator.Get())
        animator->SetTrigger(_trigger);
    else
        engine::Log::Error(ToErrorString("ShowSelection: no selection object with an Animator"));
}

}  // namespace ADV
