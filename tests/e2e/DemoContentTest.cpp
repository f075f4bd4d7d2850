// The bundled demo's files against what plays them: every template loads, every picture a
// setting sheet or a template names is where it is looked for and decodes, the avatar's
// layers stack, and every sound the story plays has a file. A renamed or missing file shows
// here rather than as an empty screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameComponents.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioData.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(NOVEL_SOURCE_DIR) / "data";

// The manifest names a folder of the data folder as its host ("file:assets").
fs::path AssetRoot(const scenario::Manifest& manifest) {
    const std::string& host = manifest.assetHost;
    EXPECT_TRUE(host.starts_with("file:") && !host.starts_with("file://"))
        << "the demo's host is a folder of the data folder, got '" << host << "'";
    return kData / host.substr(5) / manifest.platform;
}

std::shared_ptr<const engine::Texture> Decode(const fs::path& file) {
    std::string error;
    auto texture = engine::ImageDecoder::DecodeFile(file.string(), file, error);
    EXPECT_NE(texture, nullptr) << file << ": " << error;
    return texture;
}

// Pixels that are not fully transparent.
size_t Covered(const engine::Texture& texture) {
    const auto& px = texture.Pixels();
    size_t covered = 0;
    for (size_t i = 3; i < px.size(); i += 4) covered += px[i] != 0;
    return covered;
}

size_t Area(const engine::Texture& texture) {
    return static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height());
}

TEST(DemoContent, EveryPictureOfTheSettingSheetsDecodesBelowTheAssetRoot) {
    scenario::ScenarioData data = scenario::ScenarioData::Load(kData);
    ASSERT_EQ(data.Errors(), std::vector<std::string>{});
    ASSERT_NE(data.GetManifest(), nullptr);
    const fs::path root = AssetRoot(*data.GetManifest());

    std::vector<std::string> files;
    for (const auto& f : data.Settings().Files()) files.push_back(f.fileName);
    for (const auto& c : data.Settings().Characters())
        if (!c.fileName.empty()) files.push_back(c.fileName);
    ASSERT_GE(files.size(), 4u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (auto texture = Decode(root / file)) {
            EXPECT_GT(Covered(*texture) * 20, Area(*texture)) << "nearly blank";
        }
    }
    // Backgrounds fill the reference screen: a layer shows a picture at its pixel size.
    for (const auto& f : data.Settings().Files()) {
        if (auto texture = Decode(root / f.fileName); texture && f.label.starts_with("Bg")) {
            EXPECT_EQ(texture->Width(), 750) << f.fileName;
            EXPECT_EQ(texture->Height(), 1334) << f.fileName;
        }
    }
}

TEST(DemoContent, AvatarLayersAtTheDefaultParametersShareOneCanvas) {
    scenario::ScenarioData data = scenario::ScenarioData::Load(kData);
    ASSERT_NE(data.GetManifest(), nullptr);
    const fs::path avatar = AssetRoot(*data.GetManifest()) / "Texture" / "CharaAvater";
    struct Layer {
        const char* path;   // the layer format with every parameter 0, or a fixed frame
        size_t minCovered;  // pixels the picture must cover
    };
    const std::vector<Layer> layers = {
        {"HairBack/hair_b_000000", 40000},
        {"Body/Body000", 40000},
        {"Cloth/clothes000000", 40000},
        {"HairFront/hair_f_000000", 15000},
        {"Eye/Eye000000", 2000},
        {"Brows/Brows000", 300},
        {"Mouth/Mouth000", 100},
        {"Shine/Shine0", 1000},
        {"Eye/Eye000102", 300},
        {"Mouth/Mouth001", 50},
        {"Mouth/Mouth002", 300},
        {"Mouth/Mouth005", 150},
        {"Mouth/Mouth010", 200},
    };
    int width = 0, height = 0;
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.path);
        auto texture = Decode(avatar / (std::string(layer.path) + ".png"));
        if (!texture) continue;
        if (width == 0) {
            width = texture->Width();
            height = texture->Height();
        }
        EXPECT_EQ(texture->Width(), width);
        EXPECT_EQ(texture->Height(), height);
        const size_t covered = Covered(*texture);
        EXPECT_GE(covered, layer.minCovered);
        EXPECT_LT(covered * 2, Area(*texture)) << "a layer leaves the canvas around it clear";
    }
}

// Templates nothing loads yet (a choice button, say) are checked as the game would load them.
TEST(DemoContent, EveryTemplateLoadsWithoutErrors) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    scenario::RegisterScenarioComponents(engine::ComponentRegistry::Global());
    Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
    engine::VirtualHost host;
    const fs::path root = kData / "templates";
    engine::Resources resources(root, host.GetWorld());
    engine::LogCapture log;
    int templates = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        ++templates;
        std::string path = fs::relative(entry.path(), root).replace_extension().generic_string();
        // Animator controllers live beside the templates that name them.
        if (path.rfind("Animators/", 0) == 0) {
            EXPECT_NE(engine::AnimatorController::LoadFile(entry.path()), nullptr) << path;
            continue;
        }
        EXPECT_NE(resources.Load(path), nullptr) << path;
    }
    EXPECT_GE(templates, 3);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

void CollectSprites(const nlohmann::json& node, const std::string& path,
                    std::vector<std::pair<std::string, nlohmann::json>>& out) {
    for (const auto& component : node.value("components", nlohmann::json::array())) {
        const auto fields = component.value("fields", nlohmann::json::object());
        if (component.value("type", "") == "Image" && fields.contains("sprite"))
            out.emplace_back(path, node);
    }
    for (const auto& child : node.value("children", nlohmann::json::array()))
        CollectSprites(child, path + "/" + child.value("name", ""), out);
}

// The renderer stretches a picture to its object's rectangle, so UI pictures are drawn at
// their object's size (rounded corners would bend otherwise), and tinted white.
TEST(DemoContent, TemplatePicturesLoadAtTheSizeOfTheirObjects) {
    std::vector<std::pair<std::string, nlohmann::json>> images;
    for (const char* name :
         {"Scenario/ScenarioUi", "Scenario/SystemDialog1Button", "Scenario/ChoiceButton"}) {
        std::ifstream in(kData / "templates" / (std::string(name) + ".json"));
        ASSERT_TRUE(in) << name;
        CollectSprites(nlohmann::json::parse(in), name, images);
    }
    ASSERT_GE(images.size(), 10u);
    for (const auto& [path, node] : images) {
        SCOPED_TRACE(path);
        for (const auto& component : node["components"]) {
            if (component.value("type", "") != "Image") continue;
            const auto& fields = component["fields"];
            EXPECT_EQ(fields.value("color", ""), "#FFFFFF");
            auto texture =
                Decode(kData / "templates" / (fields["sprite"].get<std::string>() + ".png"));
            if (!texture) continue;
            EXPECT_EQ(texture->Width(), node["size"][0].get<int>());
            EXPECT_EQ(texture->Height(), node["size"][1].get<int>());
        }
    }
}

TEST(DemoContent, EverySoundTheStoryPlaysHasAWaveFile) {
    scenario::ScenarioData data = scenario::ScenarioData::Load(kData);
    int sounds = 0;
    for (const scenario::Sheet& sheet : data.ScenarioSheets()) {
        for (const scenario::SheetRow& row : sheet.Rows()) {
            std::string_view command = row.Cell(sheet.Column("Command"));
            if (command != "Se" && command != "Bgm") continue;
            ++sounds;
            const fs::path file =
                kData / "sounds" / (std::string(row.Cell(sheet.Column("Arg1"))) + ".wav");
            std::ifstream in(file, std::ios::binary);
            char head[12] = {};
            in.read(head, sizeof head);
            EXPECT_TRUE(in && std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "WAVE")
                << sheet.File() << ":" << row.line << ": " << file;
        }
    }
    EXPECT_GE(sounds, 2);
}

}  // namespace
