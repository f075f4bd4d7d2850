#pragma once
// Puts the avatar where the story draws its character: on the avatar's root, it follows the
// picture the scenario's graphic manager shows for `_characterLabel` on a character layer (its
// place, scale and fade; through a change of pattern she stays opaque), and hides the avatar
// while no such picture is on show. So the
// story's Character, CharacterOff and FadeOut rows (and VelnaText) bring her on and off the
// stage, and the composed heroine covers her stock picture. Each time she comes on she is
// composed from the parameters as they are then (a loaded save's included; unchanged ones load
// nothing), and until her layers are in, the stock picture below shows.
//
//   { "type": "AvatarPlacement",
//     "fields": { "_characterLabel": "べるな", "_group": ".", "_character": "." } }
//
// The avatar keeps running while hidden (loads, blinking), so she is whole when she comes on.
// Not supported: several pictures of the label on different layers (the front-most counts).
#include <string>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace ADV {
class VelnaCharacter;
}

namespace scenario {
class GraphicManager;
}

class AvatarPlacement : public engine::Component {
public:
    std::string _characterLabel = "べるな";
    engine::Handle<engine::CanvasGroup> _group;
    engine::Handle<ADV::VelnaCharacter> _character;

protected:
    void LateUpdate() override;

private:
    engine::Handle<scenario::GraphicManager> graphics_;
    bool onStage_ = false;
};
