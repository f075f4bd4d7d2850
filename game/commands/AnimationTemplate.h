#pragma once
// The animation templates of the presentation commands: "Prefabs/<name>" among the built-in
// resources, loaded when a row runs and checked by `novel lint` before that.
//
//   auto t = AnimationTemplate::Load("HeartBurst");           // "Prefabs/HeartBurst"
//   if (auto problem = AnimationTemplate::Problem("HeartBurst", true)) report(*problem);
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Animator.h"
#include "platform/engine/Template.h"

namespace ADV {

class AnimationTemplate {
public:
    AnimationTemplate() = delete;

    static constexpr std::string_view PathFormat = "Prefabs/{0}";

    static std::string PathOf(std::string_view name);
    // From the current World's resources; null when there are none or it does not load.
    static std::shared_ptr<const engine::Template> Load(std::string_view name);
    // What keeps `name` from being shown (an Animator on the root too when `needsAnimator`);
    // nullopt when nothing does, or when there are no resources to look in.
    static std::optional<std::string> Problem(std::string_view name, bool needsAnimator);
    // What keeps `trigger` from starting anything on `animator`: no animator, no controller,
    // or no trigger of that name; nullopt when nothing does.
    static std::optional<std::string> TriggerProblem(const engine::Animator* animator,
                                                     std::string_view trigger);
};

}  // namespace ADV
