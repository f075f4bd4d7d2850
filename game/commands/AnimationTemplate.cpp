/*
 * Turns the template name written in a row into a resource path, loads what is there, and says in
 * words what would keep it from playing. Load and Problem both build the path with PathOf and ask
 * the current Resources, so a check looks at the same path the row will load. Nothing is kept
 * between calls.
 */
#include "game/commands/AnimationTemplate.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Animator.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextFormat.h"

namespace ADV {

std::string AnimationTemplate::PathOf(std::string_view name) {
    return engine::TextFormat::Format(PathFormat, {std::string(name)});
}

std::shared_ptr<const engine::Template> AnimationTemplate::Load(std::string_view name) {
    engine::Resources* resources = engine::Resources::Current();
    if (!resources || name.empty()) return nullptr;
    return resources->Load(PathOf(name));
}

std::optional<std::string> AnimationTemplate::Problem(std::string_view name, bool needsAnimator) {
    if (name.empty()) return "no template name in Arg1";
    engine::Resources* resources = engine::Resources::Current();
    // Having nowhere to look is not counted as a fault of the name, while Load answers null in the
    // same case.
    if (!resources) return std::nullopt;
    const std::string path = PathOf(name);
    // With an error code passed in, a failed lookup gives false instead of throwing, and so ends
    // in the "no template" message.
    std::error_code error;
    // Looked for first, so that a name that is simply not there costs no loader error line.
    if (!std::filesystem::is_regular_file(resources->Root() / (path + ".json"), error))
        return "no template '" + path + "'";
    std::shared_ptr<const engine::Template> loaded = resources->Load(path);
    if (!loaded) return "the template '" + path + "' does not load";
    if (needsAnimator && !loaded->RootHas<engine::Animator>())
        return "the template '" + path + "' has no Animator on its root";
    return std::nullopt;
}

std::optional<std::string> AnimationTemplate::TriggerProblem(const engine::Animator* animator,
                                                             std::string_view trigger) {
    if (!animator) return "no Animator";
    const engine::AnimatorController* controller = animator->Controller().get();
    if (!controller) return "the Animator has no controller";
    // A negative index means not found and has to be ruled out before the cast, since -1 as size_t
    // would index far past the parameters. A parameter of the right name but another type gets the
    // same message.
    const int index = controller->FindParameter(trigger);
    if (index < 0 || controller->Parameters()[static_cast<size_t>(index)].type !=
                         engine::AnimatorParameterType::Trigger)
        return "the controller '" + controller->Name() + "' has no trigger '" +
               std::string(trigger) + "'";
    return std::nullopt;
}

}  // namespace ADV
