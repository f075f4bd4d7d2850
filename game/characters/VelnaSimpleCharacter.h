#pragma once
// A simplified heroine on seven UI images (no shine, blink or lip sync), drawn from the
// player's answers in "AnswerTbl" (rows 1 to 9, column "Answer"; answer 2 is the front hair,
// answer 3 the back hair) with the pictures under "Texture/SimpleAvater" on the asset host:
//
//   HairBack/Simple_hair_b_{color:000}{back:000}   HairFront/Simple_hair_f_{color:000}{front:000}
//   Body/Simple_Body{body:000}   Eye/Simple_Eye{color:000}{type:000}   Brows/Simple_Brows{n:000}
//   Mouth/Simple_Mouth{n:000}    Cloth/Simple_Cloth{_clothType:000}{style:000}
//
// Composed once, when it starts; `_clothType` is the template's. The images it loads stay
// hidden until the last picture has arrived, then all show at once, so the avatar never shows
// half drawn. Without an asset file service nothing is loaded for the component's life. An
// image left unset in the template is passed over.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"

namespace scenario {
class ScenarioEngine;
}

namespace ADV {

class VelnaSimpleCharacter : public engine::Component {
public:
    scenario::ScenarioEngine* Engine();
    void LoadAvatar();
    void Expression(const std::string& expression);

    bool IsLoaded() const { return _isLoaded; }
    // The layer paths below "Texture/SimpleAvater", in loading order (back hair first).
    std::vector<std::string> LayerPaths() const;

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Image> _hair_B_Image;
    engine::Handle<engine::Image> _body_Image;
    engine::Handle<engine::Image> _cloth_Image;
    engine::Handle<engine::Image> _hair_F_Image;
    engine::Handle<engine::Image> _eye_Image;
    engine::Handle<engine::Image> _mouth_Image;
    engine::Handle<engine::Image> _brows_Image;
    int _hairColor = 0;
    int _hairBType = 0;
    int _hairFType = 0;
    int _bodyColor = 0;
    int _eyeColor = 0;
    int _eyeType = 0;
    int _browsType = 0;
    int _mouthType = 0;
    int _clothType = 0;
    int _clothStyle = 0;

protected:
    void Start() override;

private:
    // The images in loading order, each with whether its picture has arrived.
    using LoadFlags = std::vector<std::pair<engine::Handle<engine::Image>, bool>>;

    void ReadAnswers();
    void SetAvatar(const engine::Handle<engine::Image>& image, const std::string& path);
    void OnLoaded(const engine::Image* image);

    bool _isLoaded = false;
    LoadFlags _avatarLoadDic;
};

}  // namespace ADV
