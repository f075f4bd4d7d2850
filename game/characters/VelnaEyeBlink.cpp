#include "game/characters/VelnaEyeBlink.h"

#include <utility>

#include "game/characters/AvatarPictures.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

std::shared_ptr<const engine::Sprite>& VelnaEyeBlink::CloseEyeSprite() {
    return AvatarPictures::CurrentFrames().closeEye;
}

void VelnaEyeBlink::Start() {
    RequestCloseEye();
}

void VelnaEyeBlink::RequestCloseEye() {
    if (closeEyeRequested_ || CloseEyeSprite()) return;
    auto* engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>();
    // Started before the engine has its asset files: asked for again by EyeBlink.
    if (!engine || !engine->Files()) return;
    closeEyeRequested_ = true;
    // Stored in the World's set, so it outlives this component like a class-wide field.
    AvatarPictures::Load(
        *engine, CloseEyePath,
        [frames = &AvatarPictures::CurrentFrames()](AvatarPictures::SpritePtr sprite) {
            if (sprite) frames->closeEye = std::move(sprite);
        });
}

void VelnaEyeBlink::Show(const std::shared_ptr<const engine::Sprite>& sprite) {
    if (engine::SpriteRenderer* renderer = _eyeRenderer.Get()) renderer->SetSprite(sprite);
}

void VelnaEyeBlink::EyeBlink() {
    RequestCloseEye();
    Show(OpenEyeSprite);
    _isCloseEyes = false;
    _isStopEyeBlink = false;
    // Called again at every eye-layer load and "Default" expression: one chain, not one more.
    StopAllRoutines();
    StartWaiting();
}

void VelnaEyeBlink::CloseEyes() {
    _isCloseEyes = true;
    Show(CloseEyeSprite());
    StopAllRoutines();
}

void VelnaEyeBlink::EyeEffect() {
    RequestCloseEye();
    Show(OpenEyeSprite);
    _isStopEyeBlink = true;
    StopAllRoutines();
}

engine::Routine VelnaEyeBlink::CoEyeBlink(std::function<void()> onComplete) {
    _onComplete = onComplete;
    if (!_isStopEyeBlink) {
        Show(CloseEyeSprite());
        co_await engine::WaitForSeconds{CloseSeconds};
        Show(_isCloseEyes ? CloseEyeSprite() : OpenEyeSprite);
    }
    co_await engine::WaitForEndOfFrame{};
    // Its own completion: with several chains running, _onComplete may be another blink's.
    if (!_isCloseEyes && onComplete) onComplete();
}

}  // namespace ADV
