#pragma once
// The heroine's mouth while her lines type out (or her voice plays): open, half, closed, half,
// open, each held Duration seconds, then an Interval pause, over and over; back to her own
// mouth when it stops. The surprised mouth is held while the wait flag is set.
//
//   lipSync.NormalMouthSprite = mouth;   // after each mouth-layer load (VelnaCharacter)
//   lipSync.Surprise();                  // the surprised mouth, kept through the next lines
//   lipSync.LipSync();                   // the flag cleared: the next line moves the mouth
//
// Start sets the character label "べるな" and fetches the four mouth frames, once per World
// for every instance (when the engine has no asset files yet: when her mouth layer loads, or
// when the mouth first moves). A frame that has not arrived shows no picture while selected.
#include <memory>

#include "platform/engine/Handle.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/scenario/characters/LipSyncDriver.h"

namespace ADV {

class VelnaLipSync : public scenario::LipSyncDriver {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    static constexpr const char* HeroineLabel = "べるな";
    static constexpr const char* OpenMouthPath = "Mouth/Mouth002";
    static constexpr const char* HurfMouthPath = "Mouth/Mouth005";
    static constexpr const char* CloseMouthPath = "Mouth/Mouth001";
    static constexpr const char* SurpriseMouthPath = "Mouth/Mouth010";

    // The class-wide frames (of the current World).
    static SpritePtr& OpenMouthSprite();
    static SpritePtr& HurfMouthSprite();
    static SpritePtr& CloseMouthSprite();
    static SpritePtr& SurpriseMouthSprite();

    void Surprise();
    void LipSync() { _isWaitSync = false; }
    // Fetches the frames that are none yet, once per component, as soon as the engine has its
    // asset files (the avatar asks again when her mouth layer loads).
    void RequestFrames();

    engine::Handle<engine::SpriteRenderer> _mouthRenderer;
    bool _isWaitSync = false;
    SpritePtr NormalMouthSprite;

protected:
    void Start() override;
    void OnStartLipSync() override;
    void OnStopLipSync() override;
    engine::Routine CoUpdateLipSync() override;

private:
    void Show(const SpritePtr& sprite);
    // Holds the picture for Duration, twice as long while the wait flag is set.
    engine::Routine Hold();

    bool framesRequested_ = false;
};

}  // namespace ADV
