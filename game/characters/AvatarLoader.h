#pragma once
// Placed on a screen that shows the heroine: when it starts, her first composition runs
// (VelnaCharacter::LoadAvatar, which does nothing once it has run).
//
//   { "type": "AvatarLoader", "fields": { "_character": "Avatar" } }
#include "game/characters/VelnaCharacter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

class AvatarLoader : public engine::Component {
public:
    engine::Handle<ADV::VelnaCharacter> _character;

protected:
    void Start() override {
        if (ADV::VelnaCharacter* character = _character.Get()) character->LoadAvatar();
    }
};
