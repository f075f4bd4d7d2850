/*
 * Swaps the background animation: whatever stands under the parent goes, and a copy of one
 * template takes its place. The copy's cleaned name is the only link to the command that later
 * removes it; this command keeps no reference to the copy.
 */
#include "game/commands/CustomCommandShowAnimationBg.h"

#include "game/commands/AnimationTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace ADV {

namespace {

// Erases the suffix wherever it occurs, not just at the end. The search resumes at the erased
// spot, where the rest has moved up: with a suffix "X", "aXbX" becomes "abX" and then "ab".
std::string WithoutClone(std::string name) {
    const std::string_view clone = engine::Template::kCloneSuffix;
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone, at))
        name.erase(at, clone.size());
    return name;
}

}  // namespace

CustomCommandShowAnimationBg::CustomCommandShowAnimationBg(
    const scenario::CommandRow& row, engine::Handle<engine::SceneObject> animationBgParent)
    : ScenarioCommand(row),
      _transform(std::move(animationBgParent)),
      _animationBgPrefabName(row.Arg(1)) {}

void CustomCommandShowAnimationBg::Lint(const scenario::LintContext& /*context*/,
                                        std::vector<std::string>& problems) const {
    if (!_transform)
        problems.push_back(
            ToErrorString("ShowAnimationBg: no background animation parent in the scene "
                          "(CustomCommandManager._animationBgParent)"));
    if (auto problem = AnimationTemplate::Problem(_animationBgPrefabName, false))
        problems.push_back(ToErrorString("ShowAnimationBg: " + *problem));
}

void CustomCommandShowAnimationBg::DoCommand(scenario::ScenarioEngine& /*engine*/) {
    engine::SceneObject* parent = _transform.Get();
    if (!parent) {
        engine::Log::Error(
            ToErrorString("ShowAnimationBg: no background animation parent in the scene"));
        return;
    }
    // Clearing comes before loading, so a name without a template still takes the old background
    // away.
    parent->GetWorld().DestroyChildren(*parent);
    std::shared_ptr<const engine::Template> animation =
        AnimationTemplate::Load(_animationBgPrefabName);
    if (!animation) {
        engine::Log::Error(ToErrorString("ShowAnimationBg: no template '" +
                                         AnimationTemplate::PathOf(_animationBgPrefabName) +
                                         "'; the background stays empty"));
        return;
    }
    engine::SceneObject& instance = animation->Instantiate(parent->GetWorld(), parent);
    // Overrides whatever scale the template's root brought along.
    instance.SetLocalScale({1.0f, 1.0f});
    // The copy takes the template's name, which "ShowAnimationBgOff" looks for.
    instance.SetName(WithoutClone(instance.Name()));
}

}  // namespace ADV
