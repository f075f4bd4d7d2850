#pragma once
// The heroine as the player dressed her: eight picture layers on one object (back hair, body,
// clothes, front hair, eyes, mouth, brows, shine), each picture chosen by the avatar
// parameters and fetched from the asset host, and her expressions.
//
//   avatar.LoadAvatar();            // the first composition, once
//   avatar.UpdateAvatar();          // the parameters read again, the layers that changed reloaded
//   avatar.Expression("EyeClose");  // "Default", "EyeClose", "Surprise"
//
// Each layer remembers the picture it loaded last (its full path, written when the load
// completes), so composing with unchanged parameters loads nothing; two loads of one layer in
// flight both complete and the later completion stays. The avatar is hidden until all eight
// layers have a picture, and stays visible from then on. Clothes that leave the layer without a
// picture fall back to the default costume once (the failed path is recorded first, so a
// default costume that fails too is not asked for again). A picture the host does not have goes
// to the asset files' load-error handler, and the layer keeps what it showed; without a handler
// the failure counts as a file without a picture (so the costume falls back). Nothing is
// composed while the scenario engine still boots or has no asset files. Body and clothes are
// drawn at 1.065 times the template's scale.
//
// The eye blink and lip sync (VelnaEyeBlink, VelnaLipSync) get her open eyes and own mouth
// after each load of those layers; the lip sync moves the mouth only while a line of the label
// it speaks for ("べるな") is being typed. Not supported: layers other than these eight.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"

namespace scenario {
class LipSyncDriver;
class ScenarioEngine;
}  // namespace scenario

namespace ADV {

class VelnaEyeBlink;
class VelnaLipSync;

class VelnaCharacter : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "CharaAvater";
    static constexpr std::string_view ExpressionDefault = "Default";
    static constexpr std::string_view ExpressionEyeClose = "EyeClose";
    static constexpr std::string_view ExpressioSurprise = "Surprise";
    static constexpr std::string_view DefaultCloth = "Cloth/clothes000000";
    static constexpr float BodyScale = 1.065f;

    struct AvatarData {
        std::string Path;
        std::shared_ptr<const engine::Sprite> LoadedSprite;
        bool IsSpriteLoaded() const { return LoadedSprite != nullptr; }
    };

    VelnaCharacter();

    scenario::ScenarioEngine* Engine();

    void LoadAvatar();
    void UpdateAvatar();
    void Expression(const std::string* expression);
    void Expression(std::string_view expression) {
        std::string text(expression);
        Expression(&text);
    }

    // The eight layer paths (without the asset root) for the current fields, in composing order.
    std::array<std::string, 8> LayerPaths() const;
    const AvatarData* Entry(std::string_view part) const;
    bool IsLoaded() const { return _isLoaded; }

    engine::Handle<scenario::ScenarioEngine> engine;  // found on first use when unset
    engine::Handle<engine::SpriteRenderer> _hair_B_Renderer;
    engine::Handle<engine::SpriteRenderer> _body_Renderer;
    engine::Handle<engine::SpriteRenderer> _cloth_Renderer;
    engine::Handle<engine::SpriteRenderer> _hair_F_Renderer;
    engine::Handle<engine::SpriteRenderer> _eye_Renderer;
    engine::Handle<engine::SpriteRenderer> _mouth_Renderer;
    engine::Handle<engine::SpriteRenderer> _brows_Renderer;
    engine::Handle<engine::SpriteRenderer> _shine_Renderer;
    engine::Handle<VelnaEyeBlink> _eyeBlink;
    engine::Handle<VelnaLipSync> _lipSync;

    int32_t _hairColor = 0;
    int32_t _hairBType = 0;
    int32_t _hairFType = 0;
    int32_t _bodyColor = 0;
    int32_t _eyeColor = 0;
    int32_t _eyeType = 0;
    int32_t _browsType = 0;
    int32_t _mouthType = 0;
    int32_t _clothTiming = 0;
    int32_t _clothSelect = 0;
    int32_t _clothNo = 0;
    int32_t _faceShine = 0;
    int32_t _defaultEyeType = 0;

protected:
    void Awake() override;
    void Start() override;

private:
    enum Part { HairBack, HairFront, Body, Eye, Brows, Mouth, Cloth, Shine, PartCount };

    void LoadAvatarParam();
    void AvatarUpdate();
    void SetAvatar(Part part, const std::string& path);
    void OnLoaded(Part part, std::string fullPath, std::shared_ptr<const engine::Sprite> sprite);
    void CheckText(scenario::LipSyncDriver& lipSync);
    engine::Handle<engine::SpriteRenderer>& Renderer(Part part);

    bool _isLoaded = false;
    std::array<std::pair<std::string, AvatarData>, PartCount> _avatarLoadDic;
};

}  // namespace ADV
