/*
 * Draws a figure from eight sprite layers, indexed throughout by Part. Scenario parameters are
 * read into integer fields, the fields are formatted into picture paths, and a path that differs
 * from the layer's recorded one is requested from the asset service. Completions come back through
 * OnLoaded, which records the picture, enables the layers once none lacks one, and passes new eyes
 * and mouths on to the blink and lip sync. The shared state is _avatarLoadDic, whose entries
 * describe finished loads and not those still in flight.
 */
#include "game/characters/VelnaCharacter.h"

#include <utility>

#include "game/characters/AvatarPictures.h"
#include "game/characters/VelnaEyeBlink.h"
#include "game/characters/VelnaLipSync.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

namespace {

// The part keys, in the order of the Part enumeration (the order the entries are made in).
constexpr std::array<std::string_view, 8> kPartKeys = {"HairBack", "HairFront", "Body",  "Eye",
                                                       "Brows",    "Mouth",     "Cloth", "Shine"};

}  // namespace

// Only the keys are filled here. SetAvatar and OnLoaded index the array by Part while Entry
// searches it by key, so both views agree only while kPartKeys keeps the enumeration's order.
VelnaCharacter::VelnaCharacter() {
    for (size_t i = 0; i < kPartKeys.size(); ++i) _avatarLoadDic[i].first = kPartKeys[i];
}

// Returns the handle itself, which may be unset, so callers test Get() before drawing. Shine is
// served by the default branch; a new Part without its own case would silently draw on the shine
// layer.
engine::Handle<engine::SpriteRenderer>& VelnaCharacter::Renderer(Part part) {
    switch (part) {
        case HairBack:
            return _hair_B_Renderer;
        case HairFront:
            return _hair_F_Renderer;
        case Body:
            return _body_Renderer;
        case Eye:
            return _eye_Renderer;
        case Brows:
            return _brows_Renderer;
        case Mouth:
            return _mouth_Renderer;
        case Cloth:
            return _cloth_Renderer;
        default:
            return _shine_Renderer;
    }
}

void VelnaCharacter::Awake() {
    // Nothing of her shows before every layer has its picture.
    for (int part = 0; part < PartCount; ++part)
        if (engine::SpriteRenderer* renderer = Renderer(static_cast<Part>(part)).Get())
            renderer->SetEnabled(false);
}

// The check handler is subscribed before Play, so it is in place when the lip sync begins. It
// holds a handle instead of a bare pointer and does nothing once the character is gone.
void VelnaCharacter::Start() {
    if (VelnaLipSync* lipSync = _lipSync.Get()) {
        lipSync->Cancel();
        engine::Handle<VelnaCharacter> self(this);
        lipSync->OnCheckTextLipSync()
            .Subscribe([self](scenario::LipSyncDriver* driver) {
                if (VelnaCharacter* character = self.Get()) character->CheckText(*driver);
            })
            .AddTo(*this);
        lipSync->Play();
    }
    for (engine::SpriteRenderer* renderer : {_body_Renderer.Get(), _cloth_Renderer.Get()})
        if (renderer) renderer->Owner().SetLocalScale({BodyScale, BodyScale});
}

// The lookup is repeated whenever the handle no longer resolves, and the result can still be null,
// so callers check it.
scenario::ScenarioEngine* VelnaCharacter::Engine() {
    if (scenario::ScenarioEngine* found = engine.Get()) return found;
    engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>();
    return engine.Get();
}

void VelnaCharacter::LoadAvatar() {
    if (_isLoaded) return;
    engine::Log::Info("Load Avatar");
    LoadAvatarParam();
    AvatarUpdate();
    // Records that the first composition was requested, not that its pictures have arrived. Later
    // parameter changes have to go through UpdateAvatar, because LoadAvatar now returns at once.
    _isLoaded = true;
}

void VelnaCharacter::UpdateAvatar() {
    LoadAvatarParam();
    AvatarUpdate();
}

void VelnaCharacter::LoadAvatarParam() {
    scenario::ScenarioEngine* found = Engine();
    if (!found) return;
    const scenario::ScenarioParams& params = found->Params();
    // Pairs a parameter name with the field it fills. DefaultEyeType takes no part in the picture
    // paths; OnLoaded compares it with the eye type to decide whether she blinks.
    const std::pair<std::string_view, int32_t*> fields[] = {
        {"HairColor", &_hairColor},
        {"HairBackType", &_hairBType},
        {"HairFrontType", &_hairFType},
        {"BodyColor", &_bodyColor},
        {"EyeColor", &_eyeColor},
        {"EyeType", &_eyeType},
        {"BrowsType", &_browsType},
        {"MouthType", &_mouthType},
        {"ClothTiming", &_clothTiming},
        {"ClothSelect", &_clothSelect},
        {"ClothNo", &_clothNo},
        {"FaceShine", &_faceShine},
        {"DefaultEyeType", &_defaultEyeType},
    };
    // An undeclared name leaves its field as it was.
    for (const auto& [name, field] : fields)
        if (std::optional<int32_t> value = params.GetInt(name)) *field = *value;
}

// The order must match Part, since AvatarUpdate pairs paths and layers by index. Numbers are
// padded with zeros: hair color 2 with back type 13 gives "HairBack/hair_b_002013", and cloth
// values 1, 2 and 3 give "Cloth/clothes010203". Three zero cloth values give the same path as
// DefaultCloth.
std::array<std::string, 8> VelnaCharacter::LayerPaths() const {
    using engine::TextFormat;
    return {
        TextFormat::Format("HairBack/hair_b_{0:000}{1:000}", {_hairColor, _hairBType}),
        TextFormat::Format("HairFront/hair_f_{0:000}{1:000}", {_hairColor, _hairFType}),
        TextFormat::Format("Body/Body{0:000}", {_bodyColor}),
        TextFormat::Format("Eye/Eye{0:000}{1:000}", {_eyeColor, _eyeType}),
        TextFormat::Format("Brows/Brows{0:000}", {_browsType}),
        TextFormat::Format("Mouth/Mouth{0:000}", {_mouthType}),
        TextFormat::Format("Cloth/clothes{0:00}{1:00}{2:00}",
                           {_clothTiming, _clothSelect, _clothNo}),
        TextFormat::Format("Shine/Shine{0:0}", {_faceShine}),
    };
}

void VelnaCharacter::AvatarUpdate() {
    const std::array<std::string, 8> paths = LayerPaths();
    for (int part = 0; part < PartCount; ++part) SetAvatar(static_cast<Part>(part), paths[part]);
}

// The pointer leads into this component's own array, so it must not outlive the component. An
// unknown key gives null; a known one may still have an empty path and no sprite.
const VelnaCharacter::AvatarData* VelnaCharacter::Entry(std::string_view part) const {
    for (const auto& [key, data] : _avatarLoadDic)
        if (key == part) return &data;
    return nullptr;
}

void VelnaCharacter::SetAvatar(Part part, const std::string& path) {
    scenario::ScenarioEngine* found = Engine();
    if (!found || found->IsBootLoading() || !found->Files()) return;
    engine::SpriteRenderer* renderer = Renderer(part).Get();
    std::string fullPath = AvatarPictures::FullPath(*found, path);
    AvatarData& entry = _avatarLoadDic[part].second;
    // Path is that of the last completed load, even one that brought no picture, so LoadedSprite
    // may be older than Path or null. Setting it again also replaces a frame that something else
    // drew on this layer meanwhile.
    if (entry.Path == fullPath) {
        if (renderer) renderer->SetSprite(entry.LoadedSprite);
        return;
    }
    engine::Handle<VelnaCharacter> self(this);
    // The part and full path travel with the request because the fields may have changed by the
    // time it completes.
    AvatarPictures::Load(*found, path,
                         [self, part, fullPath](AvatarPictures::SpritePtr sprite) mutable {
                             if (VelnaCharacter* character = self.Get())
                                 character->OnLoaded(part, std::move(fullPath), std::move(sprite));
                         });
}

void VelnaCharacter::OnLoaded(Part part, std::string fullPath,
                              std::shared_ptr<const engine::Sprite> sprite) {
    engine::SpriteRenderer* renderer = Renderer(part).Get();
    // Without a renderer nothing is recorded, so that entry stays without a sprite and the test
    // below never passes. The eight renderers must therefore be set for the avatar to appear.
    if (!renderer) return;
    AvatarData& entry = _avatarLoadDic[part].second;
    entry.Path = std::move(fullPath);
    if (sprite) {
        entry.LoadedSprite = sprite;
        renderer->SetSprite(std::move(sprite));
    }
    bool all = true;
    for (const auto& [key, data] : _avatarLoadDic) all = all && data.IsSpriteLoaded();
    if (all)
        for (Part shown : {HairBack, Body, Cloth, HairFront, Eye, Mouth, Brows, Shine})
            if (engine::SpriteRenderer* layer = Renderer(shown).Get()) layer->SetEnabled(true);

    const bool active = IsActiveAndEnabled();
    switch (part) {
        case Cloth:
            // Path was stored above, which ends the fallback. If clothes010203 brings no picture,
            // the default is requested; if that fails too, its path is already recorded and
            // SetAvatar returns early instead of loading again.
            if (!renderer->GetSprite()) SetAvatar(Cloth, std::string(DefaultCloth));
            break;
        case Mouth:
            if (VelnaLipSync* lipSync = _lipSync.Get(); lipSync && active) {
                lipSync->NormalMouthSprite = renderer->GetSprite();
                lipSync->RequestFrames();  // in time for her first line
            }
            break;
        case Eye:
            if (VelnaEyeBlink* blink = _eyeBlink.Get(); blink && active) {
                // Set before the calls below, since both EyeBlink and EyeEffect draw OpenEyeSprite
                // immediately. With a default eye type of 1, type 1 blinks and type 3 is held
                // open.
                blink->OpenEyeSprite = renderer->GetSprite();
                if (_defaultEyeType == _eyeType)
                    blink->EyeBlink();
                else
                    blink->EyeEffect();
            }
            break;
        default:
            break;
    }
}

// A null expression is logged as empty text and changes nothing; an unknown one is only logged.
void VelnaCharacter::Expression(const std::string* expression) {
    engine::Log::Info(engine::TextFormat::Format("表情変更:{0}", {expression ? *expression : ""}));
    if (!expression) return;
    if (*expression == ExpressionDefault) {
        if (VelnaEyeBlink* blink = _eyeBlink.Get()) blink->EyeBlink();
        // Clearing the flag draws nothing by itself. A surprised mouth stays until the lip sync
        // next draws another frame or the mouth layer is set again.
        if (VelnaLipSync* lipSync = _lipSync.Get()) lipSync->_isWaitSync = false;
    } else if (*expression == ExpressionEyeClose) {
        if (VelnaEyeBlink* blink = _eyeBlink.Get()) blink->CloseEyes();
    } else if (*expression == ExpressioSurprise) {
        if (VelnaLipSync* lipSync = _lipSync.Get()) lipSync->Surprise();
    }
}

// Passes false as well as true, so the mouth is told to rest when the text is complete, when
// another character's page is typing, or when there is no engine.
void VelnaCharacter::CheckText(scenario::LipSyncDriver& lipSync) {
    scenario::ScenarioEngine* found = Engine();
    const bool typing = found && lipSync.CharacterLabel() == found->Page().CharacterLabel() &&
                        found->Page().IsSending();
    lipSync.SetTextLipSync(typing);
}

}  // namespace ADV
