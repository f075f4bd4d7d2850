/*
 * Plays a copy of one template under a scene object and holds the story until it has played. The
 * constructor only stores the parent handle and Arg1, so Lint and DoCommand each look both up for
 * themselves. DoCommand takes a wait ticket first, and each of its paths, played or failed, hands
 * the ticket's EndWait to AnimationWait.
 */
#include "game/commands/CustomCommandShowAnimation.h"

#include "game/commands/AnimationTemplate.h"
#include "game/commands/AnimationWait.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace ADV {

CustomCommandShowAnimation::CustomCommandShowAnimation(
    const scenario::CommandRow& row, engine::Handle<engine::SceneObject> animationParent)
    : ScenarioCommand(row),
      _transform(std::move(animationParent)),
      _animationPrefabName(row.Arg(1)) {}

void CustomCommandShowAnimation::Lint(const scenario::LintContext& /*context*/,
                                      std::vector<std::string>& problems) const {
    // The two checks are independent, so a row with both faults gives two problems.
    if (!_transform)
        problems.push_back(
            ToErrorString("ShowAnimation: no animation parent in the scene "
                          "(CustomCommandManager._animationParent)"));
    if (auto problem = AnimationTemplate::Problem(_animationPrefabName, true))
        problems.push_back(ToErrorString("ShowAnimation: " + *problem));
}

void CustomCommandShowAnimation::DoCommand(scenario::ScenarioEngine& engine) {
    const scenario::WaitTicket ticket(engine);
    // The ticket is captured by value, because the callback runs after DoCommand has returned.
    auto goOn = [ticket] { ticket.EndWait(); };
    engine::SceneObject* parent = _transform.Get();
    std::shared_ptr<const engine::Template> animation =
        AnimationTemplate::Load(_animationPrefabName);
    // The order matters: RootHas is asked only of a loaded template, and it is what lets the
    // animator below be used without a null check.
    if (!parent || !animation || !animation->RootHas<engine::Animator>()) {
        engine::Log::Error(ToErrorString(
            "ShowAnimation: nothing to play (" +
            std::string(!parent      ? "no animation parent in the scene"
                        : !animation ? "no template '" +
                                           AnimationTemplate::PathOf(_animationPrefabName) + "'"
                                     : "no Animator on the template's root") +
            "); the story goes on"));
        AnimationWait::AtEndOfFrame(engine, goOn);
        return;
    }
    engine::World& world = parent->GetWorld();
    engine::SceneObject& instance = animation->Instantiate(world, parent);
    instance.SetLocalScale({1.0f, 1.0f});
    engine::Animator* animator = instance.GetComponent<engine::Animator>();
    if (!animator->HasController()) {
        engine::Log::Error(ToErrorString(
            "ShowAnimation: the template '" + AnimationTemplate::PathOf(_animationPrefabName) +
            "' has an Animator without a controller; the story goes on"));
        // The controller can only be asked for on the copy, so the copy is already in the scene
        // and has to go at once.
        world.DestroyImmediate(instance);
        AnimationWait::AtEndOfFrame(engine, goOn);
        return;
    }
    // A handle, since the copy may go before its play ends; then only the story's step is left to
    // do.
    engine::Handle<engine::SceneObject> shown(&instance);
    AnimationWait::UntilFirstPlayEnds(engine, animator, [shown, goOn] {
        if (engine::SceneObject* played = shown.Get())
            played->GetWorld().Destroy(*played, DestroyDelay);
        goOn();
    });
}

}  // namespace ADV
