/*
 * Shows the result panel, fires its trigger and holds the story until the animation has played
 * once. The ticket taken at the start is released by one of two AnimationWait calls: one follows
 * the Animator, the other ends the wait with the frame when there is nothing to play. The panel is
 * left active on both paths.
 */
#include "game/commands/CustomCommandShowResultLoading.h"

#include "game/commands/AnimationTemplate.h"
#include "game/commands/AnimationWait.h"
#include "platform/engine/Log.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace ADV {

CustomCommandShowResultLoading::CustomCommandShowResultLoading(
    const scenario::CommandRow& row, engine::Handle<engine::SceneObject> resultLoading)
    : ScenarioCommand(row),
      _resultPanel(std::move(resultLoading)),
      _trigger(row.IsEmpty("Arg1") ? std::string("Show") : std::string(row.Arg(1))) {
    // Reads the member, not the parameter, which has already been moved from by the time the body
    // runs.
    if (engine::SceneObject* panel = _resultPanel.Get())
        _animator = panel->GetComponent<engine::Animator>();
}

void CustomCommandShowResultLoading::Lint(const scenario::LintContext& /*context*/,
                                          std::vector<std::string>& problems) const {
    if (!_resultPanel) {
        problems.push_back(
            ToErrorString("ShowResultLoading: no result panel in the scene "
                          "(CustomCommandManager._resultLoading)"));
        // The Animator is found through the panel, so without one a trigger check would only
        // report the same lack twice.
        return;
    }
    if (auto problem = AnimationTemplate::TriggerProblem(_animator.Get(), _trigger))
        problems.push_back(ToErrorString("ShowResultLoading: the result panel: " + *problem));
}

void CustomCommandShowResultLoading::DoCommand(scenario::ScenarioEngine& engine) {
    const scenario::WaitTicket ticket(engine);
    engine::SceneObject* panel = _resultPanel.Get();
    if (panel) panel->SetActive(true);
    engine::Animator* animator = _animator.Get();
    // The panel was activated before this test, so one with no usable Animator still appears
    // although the story does not wait for it.
    if (!panel || !animator || !animator->HasController()) {
        // Nothing can play: holding the story would hold it for good.
        engine::Log::Error(ToErrorString(
            "ShowResultLoading: no result panel with an animated Animator; the story goes on"));
        AnimationWait::AtEndOfFrame(engine, [ticket] { ticket.EndWait(); });
        return;
    }
    animator->SetTrigger(_trigger);
    // Takes the handle, not the raw pointer, because the wait goes on after this call; the trigger
    // has to be set first to be part of what is waited for.
    AnimationWait::UntilFirstPlayEnds(engine, _animator, [ticket] { ticket.EndWait(); });
}

}  // namespace ADV
