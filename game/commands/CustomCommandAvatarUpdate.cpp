/*
 * Copies the avatar parameters of the scenario into the character found in the world, then has it
 * recompose. One table pairs each parameter name with a member, and both the command and its lint
 * walk it, so an entry added there is set and checked alike.
 */
#include "game/commands/CustomCommandAvatarUpdate.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/characters/VelnaCharacter.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

namespace {

// The size is written out: an entry too many does not compile, but one too few does, leaving an
// empty name with a null member pointer.
constexpr std::array<std::pair<std::string_view, int32_t VelnaCharacter::*>, 11> kFields = {{
    {"HairColor", &VelnaCharacter::_hairColor},
    {"HairBackType", &VelnaCharacter::_hairBType},
    {"HairFrontType", &VelnaCharacter::_hairFType},
    {"BodyColor", &VelnaCharacter::_bodyColor},
    {"EyeColor", &VelnaCharacter::_eyeColor},
    {"EyeType", &VelnaCharacter::_eyeType},
    {"BrowsType", &VelnaCharacter::_browsType},
    {"MouthType", &VelnaCharacter::_mouthType},
    {"ClothTiming", &VelnaCharacter::_clothTiming},
    {"ClothSelect", &VelnaCharacter::_clothSelect},
    {"ClothNo", &VelnaCharacter::_clothNo},
}};

}  // namespace

void CustomCommandAvatarUpdate::DoCommand(scenario::ScenarioEngine& engine) {
    VelnaCharacter* character = engine.GetWorld().FindObjectOfType<VelnaCharacter>();
    if (!character) return;
    // A parameter without an integer value leaves its member as it was. The update comes after the
    // loop, so the avatar is recomposed once, with the new values together.
    for (const auto& [name, field] : kFields)
        if (std::optional<int32_t> value = engine.Params().GetInt(name)) character->*field = *value;
    character->UpdateAvatar();
}

void CustomCommandAvatarUpdate::Lint(const scenario::LintContext& context,
                                     std::vector<std::string>& problems) const {
    // Gathers the names into one message, such as "EyeType, ClothNo", instead of one problem for
    // each.
    std::string missing;
    for (const auto& [name, field] : kFields)
        if (!context.params.GetInt(name))
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty())
        problems.push_back(
            ToErrorString("AvatarUpdate: not declared as Int in the parameter sheet: " + missing));
}

}  // namespace ADV
