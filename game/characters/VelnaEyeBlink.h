#pragma once
// The heroine's blinking, on her eye layer: the closed-eye frame for 0.05 seconds at the
// moments the scheduler draws, the eyes held closed ("EyeClose"), and the eyes held open while
// she shows a special eye type. The avatar (VelnaCharacter) hands it her current open eyes.
//
//   blink.OpenEyeSprite = eyes;   // after each eye-layer load
//   blink.EyeBlink();             // blinking (one more chain per call)
//   blink.CloseEyes();            // closed until the next EyeBlink
//   blink.EyeEffect();            // open, no blinking
//
// Nothing blinks until EyeBlink is called: Start only fetches the closed-eye frame, once per
// World for every instance (when the engine has no asset files yet, at the first EyeBlink or
// EyeEffect, which the avatar calls when her eyes load).
// Until it has arrived a blink shows no picture for its 0.05 s.
#include <functional>
#include <memory>

#include "platform/engine/Handle.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/scenario/characters/EyeBlinkScheduler.h"

namespace ADV {

class VelnaEyeBlink : public scenario::EyeBlinkScheduler {
public:
    static constexpr const char* CloseEyePath = "Eye/Eye000102";
    static constexpr double CloseSeconds = 0.05;

    // The class-wide closed-eye frame (of the current World).
    static std::shared_ptr<const engine::Sprite>& CloseEyeSprite();

    void EyeBlink();
    void CloseEyes();
    void EyeEffect();

    bool IsCloseEyes() const { return _isCloseEyes; }
    bool IsStopEyeBlink() const { return _isStopEyeBlink; }

    engine::Handle<engine::SpriteRenderer> _eyeRenderer;
    std::shared_ptr<const engine::Sprite> OpenEyeSprite;

protected:
    void Start() override;
    engine::Routine CoEyeBlink(std::function<void()> onComplete) override;

private:
    // Once per component, as soon as the engine has its asset files.
    void RequestCloseEye();
    void Show(const std::shared_ptr<const engine::Sprite>& sprite);

    std::function<void()> _onComplete;
    bool _isCloseEyes = false;
    bool _isStopEyeBlink = false;
    bool closeEyeRequested_ = false;
};

}  // namespace ADV
