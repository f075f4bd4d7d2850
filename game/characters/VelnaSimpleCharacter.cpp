/*
 * Builds a simpler figure on UI images, in one pass from Start. Answers are read into fields, the
 * fields become picture paths, and a texture is requested for each image that is set.
 * _avatarLoadDic tracks which images have their picture, and the completion that finds no flag
 * still false enables the images together.
 */
#include "game/characters/VelnaSimpleCharacter.h"

#include <algorithm>

#include "game/core/AssetPicture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

scenario::ScenarioEngine* VelnaSimpleCharacter::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

// The answers must be read first: LoadAvatar builds its paths from these fields and does its work
// only once.
void VelnaSimpleCharacter::Start() {
    ReadAnswers();
    LoadAvatar();
}

void VelnaSimpleCharacter::ReadAnswers() {
    scenario::ScenarioEngine* scenarioEngine = Engine();
    if (!scenarioEngine) return;
    const scenario::ScenarioParams& params = scenarioEngine->Params();
    // A field's position decides its row, counted from 1: _hairColor reads "AnswerTbl[1].Answer"
    // and _clothStyle, sixth, reads "AnswerTbl[6].Answer". The number advances even when a row is
    // missing, so later fields keep theirs. Reordering this list would mix up the answers.
    int* const fields[] = {&_hairColor,  &_hairFType, &_hairBType, &_eyeColor, &_eyeType,
                           &_clothStyle, &_mouthType, &_bodyColor, &_browsType};
    int answer = 1;
    for (int* field : fields) {
        const std::string name = engine::TextFormat::Format("AnswerTbl[{0}].Answer", {answer++});
        // A name the store does not hold keeps the template's value.
        if (std::optional<int32_t> value = params.GetInt(name)) *field = *value;
    }
}

// The order must match the images array in LoadAvatar, which pairs the two by index. A cloth type
// of 1 with style 4 gives "Cloth/Simple_Cloth001004".
std::vector<std::string> VelnaSimpleCharacter::LayerPaths() const {
    using engine::TextFormat;
    return {
        TextFormat::Format("HairBack/Simple_hair_b_{0:000}{1:000}", {_hairColor, _hairBType}),
        TextFormat::Format("HairFront/Simple_hair_f_{0:000}{1:000}", {_hairColor, _hairFType}),
        TextFormat::Format("Body/Simple_Body{0:000}", {_bodyColor}),
        TextFormat::Format("Eye/Simple_Eye{0:000}{1:000}", {_eyeColor, _eyeType}),
        TextFormat::Format("Brows/Simple_Brows{0:000}", {_browsType}),
        TextFormat::Format("Mouth/Simple_Mouth{0:000}", {_mouthType}),
        TextFormat::Format("Cloth/Simple_Cloth{0:000}{1:000}", {_clothType, _clothStyle}),
    };
}

void VelnaSimpleCharacter::LoadAvatar() {
    if (_isLoaded) return;
    engine::Log::Info("Load Avatar");
    const engine::Handle<engine::Image> images[] = {_hair_B_Image, _hair_F_Image, _body_Image,
                                                    _eye_Image,    _brows_Image,  _mouth_Image,
                                                    _cloth_Image};
    // The images are registered before the first request. Otherwise a load that completes early
    // could find a partly filled list with its flags already true and show an unfinished figure.
    // An image used for two layers gets one entry.
    for (const auto& image : images) {
        if (!image) continue;
        auto same = [&](const auto& entry) { return entry.first.Get() == image.Get(); };
        if (std::ranges::none_of(_avatarLoadDic, same)) _avatarLoadDic.emplace_back(image, false);
    }
    const std::vector<std::string> paths = LayerPaths();
    for (size_t i = 0; i < paths.size(); ++i)
        if (images[i]) SetAvatar(images[i], paths[i]);
    // Set once the requests are made, without waiting for pictures, so a second call starts no new
    // loads.
    _isLoaded = true;
}

// Only logs the name; the picture does not change.
void VelnaSimpleCharacter::Expression(const std::string& expression) {
    engine::Log::Info(engine::TextFormat::Format("表情変更:{0}", {expression}));
}

void VelnaSimpleCharacter::SetAvatar(const engine::Handle<engine::Image>& image,
                                     const std::string& path) {
    scenario::ScenarioEngine* scenarioEngine = Engine();
    scenario::AssetFileManager* files = scenarioEngine ? scenarioEngine->Files() : nullptr;
    if (!files) return;
    // Hidden only after the file service is known to exist, so without one the image keeps its
    // template state. The caller has already checked that the image is set.
    image->SetEnabled(false);
    const engine::Handle<VelnaSimpleCharacter> self(*this);
    Scripts::AssetPicture::Load(
        files,
        Scripts::AssetPicture::FullPath(scenarioEngine->AssetRoot(),
                                        {"Texture", "SimpleAvater", path}),
        [self, image](const std::shared_ptr<const engine::Texture>& texture) {
            engine::Image* target = image.Get();
            // Either the component or the image may be gone when the texture arrives.
            if (!self || !target) return;
            target->SetSprite(engine::Sprite::Whole(texture));
            self->OnLoaded(target);
        });
}

void VelnaSimpleCharacter::OnLoaded(const engine::Image* image) {
    for (auto& [entry, loaded] : _avatarLoadDic)
        if (entry.Get() == image) loaded = true;
    // With seven images, six arrivals stop here and the seventh goes on to enable them together.
    if (!std::ranges::all_of(_avatarLoadDic, [](const auto& e) { return e.second; })) return;
    for (auto& [entry, loaded] : _avatarLoadDic)
        if (engine::Image* shown = entry.Get()) shown->SetEnabled(true);
}

}  // namespace ADV
