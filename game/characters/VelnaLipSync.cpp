/*
 * Animates a mouth layer by stepping through frames shared by the instances of a World. The start
 * and stop hooks run and end the cycle routine, while _isWaitSync, set by Surprise, makes that
 * routine hold the surprised frame and keeps the stop hook from restoring the normal mouth. Frames
 * are fetched asynchronously into the shared set, so drawing reads whatever has arrived by then.
 */
#include "game/characters/VelnaLipSync.h"

#include <utility>

#include "game/characters/AvatarPictures.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

VelnaLipSync::SpritePtr& VelnaLipSync::OpenMouthSprite() {
    return AvatarPictures::CurrentFrames().openMouth;
}
VelnaLipSync::SpritePtr& VelnaLipSync::HurfMouthSprite() {
    return AvatarPictures::CurrentFrames().hurfMouth;
}
VelnaLipSync::SpritePtr& VelnaLipSync::CloseMouthSprite() {
    return AvatarPictures::CurrentFrames().closeMouth;
}
VelnaLipSync::SpritePtr& VelnaLipSync::SurpriseMouthSprite() {
    return AvatarPictures::CurrentFrames().surpriseMouth;
}

void VelnaLipSync::Start() {
    SetCharacterLabel(HeroineLabel);
    RequestFrames();
}

void VelnaLipSync::RequestFrames() {
    if (framesRequested_) return;
    auto* engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>();
    // Started before the engine has its asset files: asked for again when the mouth moves.
    if (!engine || !engine->Files()) return;
    // Set before the requests, so later calls from this component add none, even for a frame that
    // failed to load.
    framesRequested_ = true;
    AvatarPictures::Frames& frames = AvatarPictures::CurrentFrames();
    using Field = SpritePtr AvatarPictures::Frames::*;
    const std::pair<Field, const char*> wanted[] = {
        {&AvatarPictures::Frames::openMouth, OpenMouthPath},
        {&AvatarPictures::Frames::hurfMouth, HurfMouthPath},
        {&AvatarPictures::Frames::closeMouth, CloseMouthPath},
        {&AvatarPictures::Frames::surpriseMouth, SurpriseMouthPath},
    };
    for (const auto& [field, path] : wanted) {
        if (frames.*field) continue;
        // The callback refers to the shared set and not to this component, so it does not depend
        // on the component still existing.
        AvatarPictures::Load(*engine, path, [&frames, field](AvatarPictures::SpritePtr sprite) {
            if (sprite) frames.*field = std::move(sprite);
        });
    }
}

void VelnaLipSync::Show(const SpritePtr& sprite) {
    if (engine::SpriteRenderer* renderer = _mouthRenderer.Get()) renderer->SetSprite(sprite);
}

void VelnaLipSync::Surprise() {
    _isWaitSync = true;
    Show(SurpriseMouthSprite());
}

void VelnaLipSync::OnStartLipSync() {
    RequestFrames();
    StartLipSyncRoutine();
    Show(OpenMouthSprite());
}

void VelnaLipSync::OnStopLipSync() {
    StopLipSyncRoutine();
    // While the wait flag is set, the surprised mouth outlasts the end of the line.
    if (!_isWaitSync) Show(NormalMouthSprite);
}

engine::Routine VelnaLipSync::Hold() {
    co_await engine::WaitForSeconds{Duration};
}

engine::Routine VelnaLipSync::CoUpdateLipSync() {
    for (;;) {
        if (!IsPlaying()) co_return;
        while (_isWaitSync) {
            // Drawn again each frame, so a surprised picture that arrives late still appears.
            Show(SurpriseMouthSprite());
            co_await engine::WaitForEndOfFrame{};
        }
        // The wait flag set during a cycle doubles the holds left; it does not cut it short.
        const SpritePtr* cycle[] = {&OpenMouthSprite(), &HurfMouthSprite(), &CloseMouthSprite(),
                                    &HurfMouthSprite(), &OpenMouthSprite()};
        // The cycle holds pointers to the shared slots, so a frame arriving midway is used at its
        // next turn. Undisturbed, a pass lasts five holds plus Interval. If the flag is set during
        // the third picture and stays set, that picture and the two after it are held twice,
        // making eight holds.
        for (size_t i = 0; i < std::size(cycle); ++i) {
            if (i > 0 && _isWaitSync) co_await Hold();
            Show(*cycle[i]);
            co_await Hold();
        }
        if (_isWaitSync) co_await Hold();
        // Checked again so that a finished line does not sit through the pause first.
        if (!IsPlaying()) co_return;
        co_await engine::WaitForSeconds{Interval};
    }
}

}  // namespace ADV
