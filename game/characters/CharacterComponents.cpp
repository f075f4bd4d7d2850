/*
 * Binds the five avatar component types to type names, and their serialized field names to public
 * members, so that scene data can create and fill them. It only describes the types to the
 * registry; no component is created here.
 */
#include "game/characters/CharacterComponents.h"

#include "game/characters/AvatarLoader.h"
#include "game/characters/AvatarPlacement.h"
#include "game/characters/VelnaCharacter.h"
#include "game/characters/VelnaEyeBlink.h"
#include "game/characters/VelnaLipSync.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterCharacterComponents(engine::ComponentRegistry& registry) {
    using ADV::VelnaCharacter;
    using ADV::VelnaEyeBlink;
    using ADV::VelnaLipSync;
    // The strings are the keys scene data uses. A member can be renamed freely while its string
    // stays, but a changed string no longer matches scenes that use the old one.
    registry.Register<VelnaCharacter>("VelnaCharacter")
        .Field("_hair_B_Renderer", &VelnaCharacter::_hair_B_Renderer)
        .Field("_body_Renderer", &VelnaCharacter::_body_Renderer)
        .Field("_cloth_Renderer", &VelnaCharacter::_cloth_Renderer)
        .Field("_hair_F_Renderer", &VelnaCharacter::_hair_F_Renderer)
        .Field("_eye_Renderer", &VelnaCharacter::_eye_Renderer)
        .Field("_mouth_Renderer", &VelnaCharacter::_mouth_Renderer)
        .Field("_brows_Renderer", &VelnaCharacter::_brows_Renderer)
        .Field("_shine_Renderer", &VelnaCharacter::_shine_Renderer)
        .Field("_eyeBlink", &VelnaCharacter::_eyeBlink)
        .Field("_lipSync", &VelnaCharacter::_lipSync);
    registry.Register<VelnaEyeBlink>("VelnaEyeBlink")
        .Field("_eyeRenderer", &VelnaEyeBlink::_eyeRenderer)
        .Field("IntervalMin", &VelnaEyeBlink::IntervalMin)
        .Field("IntervalMax", &VelnaEyeBlink::IntervalMax)
        .Field("DoubleBlinkChance", &VelnaEyeBlink::DoubleBlinkChance)
        .Field("DoubleBlinkInterval", &VelnaEyeBlink::DoubleBlinkInterval);
    registry.Register<VelnaLipSync>("VelnaLipSync")
        .Field("_mouthRenderer", &VelnaLipSync::_mouthRenderer)
        .Field("Duration", &VelnaLipSync::Duration)
        .Field("Interval", &VelnaLipSync::Interval);
    registry.Register<AvatarLoader>("AvatarLoader").Field("_character", &AvatarLoader::_character);
    // Only the label has a default of use. Without `_group` the placement's LateUpdate returns at
    // once; without `_character` it has no way to the graphic manager, so the group's alpha is
    // held at 0.
    registry.Register<AvatarPlacement>("AvatarPlacement")
        .Field("_characterLabel", &AvatarPlacement::_characterLabel)
        .Field("_group", &AvatarPlacement::_group)
        .Field("_character", &AvatarPlacement::_character);
}

}  // namespace Scripts
