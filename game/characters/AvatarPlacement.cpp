#include "game/characters/AvatarPlacement.h"

#include "game/characters/VelnaCharacter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/stage/GraphicManager.h"

void AvatarPlacement::LateUpdate() {
    engine::CanvasGroup* group = _group.Get();
    if (!group) return;
    if (!graphics_) graphics_ = GetWorld().FindObjectOfType<scenario::GraphicManager>();
    scenario::GraphicManager* graphics = graphics_.Get();
    engine::SceneObject* drawn =
        graphics ? graphics->FindInGroup(scenario::LayerType::Character, _characterLabel) : nullptr;
    const bool cameOn = drawn && !onStage_;
    onStage_ = drawn != nullptr;
    if (!drawn) {
        group->SetAlpha(0.0f);
        return;
    }
    if (ADV::VelnaCharacter* character = _character.Get(); character && cameOn)
        character->UpdateAvatar();
    const engine::CanvasGroup* fade = drawn->GetComponent<engine::CanvasGroup>();
    group->SetAlpha(fade ? fade->Alpha() : 1.0f);
    Owner().SetWorldPosition(drawn->WorldPosition());
    Owner().SetLocalScale(drawn->WorldScale());
}
