#pragma once
// A data folder of its own for the avatar's tests: the avatar parameters, a one-page story,
// and the demo's avatar pictures as the local asset host (a test removes the ones it wants
// missing). The avatar is built as the scene template builds it: eight picture layers, the
// blink on the eyes and the lip sync on the mouth.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/characters/VelnaCharacter.h"
#include "game/characters/VelnaEyeBlink.h"
#include "game/characters/VelnaLipSync.h"
#include "platform/engine/Database.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace test {

struct AvatarFixture : ::testing::Test {
    static constexpr const char* kParams[] = {
        "HairColor", "HairBackType", "HairFrontType", "BodyColor",   "EyeColor",
        "EyeType",   "BrowsType",    "MouthType",     "ClothTiming", "ClothSelect",
        "ClothNo",   "FaceShine",    "DefaultEyeType"};

    TempFolder folder;
    engine::LogCapture log;
    engine::VirtualHost host;
    std::unique_ptr<engine::Database> db;
    scenario::ScenarioEngine* engine = nullptr;
    ADV::VelnaCharacter* avatar = nullptr;
    // In composing order: back hair, front hair, body, eyes, brows, mouth, clothes, shine.
    std::array<engine::SpriteRenderer*, 8> layers{};

    AvatarFixture() {
        namespace fs = std::filesystem;
        fs::create_directories(folder / "sheets");
        fs::create_directories(folder / "templates");
        fs::create_directories(folder / "scenes");
        std::ofstream(folder / "manifest.json")
            << R"({"assetHost": "file:assets", "parameterSheet": "sheets/Param.csv",)"
            << R"( "scenarioSheets": ["sheets/Story.csv"], "startLabel": "Start"})";
        std::ofstream params(folder / "sheets/Param.csv");
        params << "Label,Type,Value,FileType\n";
        for (const char* name : kParams) params << name << ",Int,0,Default\n";
        params.close();
        std::ofstream(folder / "sheets/Story.csv")
            << "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n*Start,,,,,,,,,\n"
               ",,,,,,,はじまり,,\n";
        const fs::path from =
            fs::path(NOVEL_SOURCE_DIR) / "data/assets/Android/Texture/CharaAvater";
        const fs::path to = folder / "assets/Android/Texture/CharaAvater";
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive);
        db = std::make_unique<engine::Database>(folder / "novel.db");
    }
    ~AvatarFixture() override {
        // The asset files go with the engine, before the database they cache in.
        if (engine) host.GetWorld().DestroyImmediate(engine->Owner());
    }

    void RemovePicture(const std::string& path) {
        std::filesystem::remove(folder / ("assets/Android/Texture/CharaAvater/" + path + ".png"));
    }

    // Boots the engine on the folder and makes the avatar (not composed yet).
    void Boot(scenario::ScenarioEngine::AssetLoadErrorHandler handler = {}) {
        MakeEngine();
        if (handler) engine->SetAssetLoadErrorHandler(std::move(handler));
        ASSERT_TRUE(engine->BootFromFolder(folder.Path()));
        MakeAvatar();
    }
    void MakeEngine() {
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        engine->SetDatabase(db.get());
    }
    void MakeAvatar() {
        engine::World& world = host.GetWorld();
        engine::SceneObject& root = world.CreateObject("Avatar");
        const char* names[] = {"HairBack", "HairFront", "Body",  "Eye",
                               "Brows",    "Mouth",     "Cloth", "Shine"};
        for (size_t i = 0; i < layers.size(); ++i)
            layers[i] = &root.CreateChild(names[i]).AddComponent<engine::SpriteRenderer>();
        auto& blink = layers[3]->Owner().AddComponent<ADV::VelnaEyeBlink>();
        blink._eyeRenderer = layers[3];
        auto& lipSync = layers[5]->Owner().AddComponent<ADV::VelnaLipSync>();
        lipSync._mouthRenderer = layers[5];
        // Fields are set before the component first exists in the hierarchy, as a template sets
        // them: the object waits inactive.
        root.SetActive(false);
        avatar = &root.AddComponent<ADV::VelnaCharacter>();
        avatar->_hair_B_Renderer = layers[0];
        avatar->_hair_F_Renderer = layers[1];
        avatar->_body_Renderer = layers[2];
        avatar->_eye_Renderer = layers[3];
        avatar->_brows_Renderer = layers[4];
        avatar->_mouth_Renderer = layers[5];
        avatar->_cloth_Renderer = layers[6];
        avatar->_shine_Renderer = layers[7];
        avatar->_eyeBlink = &blink;
        avatar->_lipSync = &lipSync;
        root.SetActive(true);
        host.Step();
    }

    void Set(const char* name, int value) {
        ASSERT_TRUE(engine->Params().Set(name, scenario::ParamValue(value))) << name;
    }
    // The frame of the tap and the one that sees the pointer go up again.
    void Tap() {
        host.GetWorld().GetInput().FeedTap({0, 0});
        host.Step(2);
    }
    scenario::AssetFileManager& Files() { return *engine->Files(); }
    // Frames until no load is pending and the queued completions have run.
    bool Settle() {
        bool settled = StepUntil(host, [&] { return Files().PendingCount() == 0; });
        host.Step(2);
        return settled;
    }
    int EnabledLayers() const {
        int n = 0;
        for (engine::SpriteRenderer* layer : layers) n += layer->Enabled();
        return n;
    }
    std::array<const engine::Sprite*, 8> Sprites() const {
        std::array<const engine::Sprite*, 8> out{};
        for (size_t i = 0; i < layers.size(); ++i) out[i] = layers[i]->GetSprite().get();
        return out;
    }
    // The texture name (the file path the asset files decoded) a layer shows, "" for none.
    std::string Shows(size_t layer) const {
        const auto& sprite = layers[layer]->GetSprite();
        if (!sprite || !sprite->GetTexture()) return "";
        std::string name = sprite->GetTexture()->Name();
        return name.substr(name.rfind('/') + 1);
    }
};

}  // namespace test
