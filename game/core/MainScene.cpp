/*
 * Moves one particle effect to the pointer on each press and plays it. Start first hands the
 * effect and the ones below it their own random seed.
 */
#include "game/core/MainScene.h"

#include <cstdint>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

void MainScene::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<MainScene>("MainScene").Field("tapEffect", &MainScene::tapEffect);
}

void MainScene::Start() {
    engine::ParticleEffect* effect = tapEffect.Get();
    if (!effect) return;
    // XOR with a fixed constant gives a value that differs from the run's seed but repeats with
    // it, so the same run seed yields the same sparks.
    const uint64_t seed = engine::Random::Of(GetWorld()).Seed() ^ 0x7a9e'0f1c'7a9e'0f1cULL;
    for (engine::ParticleEffect* part :
         effect->Owner().GetComponentsInChildren<engine::ParticleEffect>(true))
        part->UseOwnRandom(seed);
}

void MainScene::Update() {
    const engine::Input& input = GetWorld().GetInput();
    if (!input.PointerDown()) return;
    engine::ParticleEffect* effect = tapEffect.Get();
    if (!effect) return;
    effect->Owner().SetWorldPosition(input.PointerPosition());
    effect->Play();
}
