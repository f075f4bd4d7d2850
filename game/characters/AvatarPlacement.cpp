#include "game/characters/AvatarPlacement.h"

#include <algorithm>

#include "game/characters/VelnaCharacter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/stage/GraphicManager.h"

void AvatarPlacement::LateUpdate() {
    engine::CanvasGroup* group = _group.Get();
    if (!group) return;
    // Through the engine the avatar found: no search of the World each frame.
    ADV::VelnaCharacter* character = _character.Get();
    if (!graphics_ && character)
        if (scenario::ScenarioEngine* engine = character->Engine()) graphics_ = engine->Graphics();
    scenario::GraphicManager* graphics = graphics_.Get();
    engine::SceneObject* drawn =
        graphics ? graphics->FindInGroup(scenario::LayerType::Character, _characterLabel) : nullptr;
    const bool cameOn = drawn && !onStage_;
    onStage_ = drawn != nullptr;
    if (!drawn) {
        group->SetAlpha(0.0f);
        return;
    }
    if (character && cameOn) character->UpdateAvatar();
    // A new pattern fades in as the old picture of the same name fades out: counting both keeps
    // her opaque through the cross-fade, so the stock pictures never show through her.
    float alpha = 0.0f;
    for (const auto& sibling : drawn->Parent()->Children()) {
        if (sibling->Name() != _characterLabel || sibling->IsDestroying()) continue;
        const engine::CanvasGroup* fade = sibling->GetComponent<engine::CanvasGroup>();
        alpha += fade ? fade->Alpha() : 1.0f;
    }
    group->SetAlpha(std::min(alpha, 1.0f));
    Owner().SetWorldPosition(drawn->WorldPosition());
    Owner().SetLocalScale(drawn->WorldScale());
}
