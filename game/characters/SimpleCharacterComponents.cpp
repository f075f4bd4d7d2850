/*
 * Describes two component types to the registry, the simple avatar and the profile card, pairing
 * each field name with a public member. Screen data refers to these names, so they have to stay in
 * step with the templates.
 */
#include "game/characters/SimpleCharacterComponents.h"

#include "game/characters/SimpleProfilePanel.h"
#include "game/characters/VelnaSimpleCharacter.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts {

void RegisterSimpleCharacterComponents(engine::ComponentRegistry& registry) {
    using ADV::SimpleProfilePanel;
    using ADV::VelnaSimpleCharacter;
    // The part choices, such as `_hairColor` and `_clothStyle`, are fields beside the images, so a
    // template can set a look for each placed avatar.
    registry.Register<VelnaSimpleCharacter>("VelnaSimpleCharacter")
        .Field("engine", &VelnaSimpleCharacter::engine)
        .Field("_hair_B_Image", &VelnaSimpleCharacter::_hair_B_Image)
        .Field("_body_Image", &VelnaSimpleCharacter::_body_Image)
        .Field("_cloth_Image", &VelnaSimpleCharacter::_cloth_Image)
        .Field("_hair_F_Image", &VelnaSimpleCharacter::_hair_F_Image)
        .Field("_eye_Image", &VelnaSimpleCharacter::_eye_Image)
        .Field("_mouth_Image", &VelnaSimpleCharacter::_mouth_Image)
        .Field("_brows_Image", &VelnaSimpleCharacter::_brows_Image)
        .Field("_hairColor", &VelnaSimpleCharacter::_hairColor)
        .Field("_hairBType", &VelnaSimpleCharacter::_hairBType)
        .Field("_hairFType", &VelnaSimpleCharacter::_hairFType)
        .Field("_bodyColor", &VelnaSimpleCharacter::_bodyColor)
        .Field("_eyeColor", &VelnaSimpleCharacter::_eyeColor)
        .Field("_eyeType", &VelnaSimpleCharacter::_eyeType)
        .Field("_browsType", &VelnaSimpleCharacter::_browsType)
        .Field("_mouthType", &VelnaSimpleCharacter::_mouthType)
        .Field("_clothType", &VelnaSimpleCharacter::_clothType)
        .Field("_clothStyle", &VelnaSimpleCharacter::_clothStyle);
    // `engine` may be left unset, as the panel then searches the World for one. A label left unset
    // is skipped when the card is filled. Templates must write the keys exactly as spelled here,
    // `_txtPersonaltyType` and `_txtPersonaltyDetails` included.
    registry.Register<SimpleProfilePanel>("SimpleProfilePanel")
        .Field("engine", &SimpleProfilePanel::engine)
        .Field("_txtName", &SimpleProfilePanel::_txtName)
        .Field("_txtHobby", &SimpleProfilePanel::_txtHobby)
        .Field("_txtPersonaltyType", &SimpleProfilePanel::_txtPersonaltyType)
        .Field("_txtPersonaltyDetails", &SimpleProfilePanel::_txtPersonaltyDetails);
}

}  // namespace Scripts
