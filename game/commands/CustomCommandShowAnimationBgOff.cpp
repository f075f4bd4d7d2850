/*
 * Removes one background copy, found by comparing the names of the parent's children with Arg1. No
 * template is loaded in play, and a name without a match passes without a log line; Lint is where
 * a wrong name shows up.
 */
#include "game/commands/CustomCommandShowAnimationBgOff.h"

#include "game/commands/AnimationTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace ADV {

CustomCommandShowAnimationBgOff::CustomCommandShowAnimationBgOff(
    const scenario::CommandRow& row, engine::Handle<engine::SceneObject> animationBgParent)
    : ScenarioCommand(row),
      _transform(std::move(animationBgParent)),
      _animationBgPrefabName(row.Arg(1)) {}

void CustomCommandShowAnimationBgOff::Lint(const scenario::LintContext& /*context*/,
                                           std::vector<std::string>& problems) const {
    if (!_transform)
        problems.push_back(
            ToErrorString("ShowAnimationBgOff: no background animation parent in the scene "
                          "(CustomCommandManager._animationBgParent)"));
    if (auto problem = AnimationTemplate::Problem(_animationBgPrefabName, false))
        problems.push_back(ToErrorString("ShowAnimationBgOff: " + *problem));
}

void CustomCommandShowAnimationBgOff::DoCommand(scenario::ScenarioEngine& /*engine*/) {
    engine::SceneObject* parent = _transform.Get();
    if (!parent) {
        engine::Log::Error(
            ToErrorString("ShowAnimationBgOff: no background animation parent in the scene"));
        return;
    }
    for (const auto& child : parent->Children()) {
        // A child already on its way out can still be in the list. Without this test it could be
        // picked in place of a live one of the same name, which would then stay.
        if (child->IsDestroying() || child->Name() != _animationBgPrefabName) continue;
        parent->GetWorld().Destroy(*child);
        return;
    }
}

}  // namespace ADV
