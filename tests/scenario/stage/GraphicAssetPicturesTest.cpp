// The graphic manager's pictures from the asset host: preloading fills the disk cache only,
// and the first draw then reads the disk instead of the network.
#include <gtest/gtest.h>

#include "platform/engine/Image.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "scenario/AssetFixture.h"

namespace {

using scenario::GraphicManager;

// Builds the sheet directly from rows, without CSV text; the 2 is the line number of the row, as
// it would be below a header.
scenario::SettingSheets OneSpriteLayer() {
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadLayers(scenario::Sheet("Layer", "sheets/Layer.csv", {"Name", "Type", "Order"},
                                        {{2, {"Front", "Sprite", "0"}}}),
                        errors);
    return settings;
}

class GraphicAssetPicturesTest : public test::AssetFixture {};

TEST_F(GraphicAssetPicturesTest, PreloadFillsTheCacheAndTheDrawReadsIt) {
    host.Put(Path("Texture/Room.png"), test::MakePng(12, 7, 4));
    auto files = MakeManager();
    auto& graphics = world.GetWorld().CreateObject("Graphics").AddComponent<GraphicManager>();
    // The loader refers to the file manager, and pictures are addressed below the same base that
    // Url uses for the file looked up next.
    graphics.SetPictureLoader(GraphicManager::AssetPictures(*files, host.Url(kBase) + "/Android/"));
    graphics.RebuildLayers(OneSpriteLayer());

    graphics.Preload("Texture/Room.png");
    // The repeat comes before anything has run to completion, so the single request counted at the
    // end also covers two preloads in a row.
    graphics.Preload("Texture/Room.png");
    scenario::AssetFile& file = files->File(Url("Texture/Room.png"));
    // The download needs the world to run, so the test steps until the file is in the cache before
    // it looks at what is held in memory.
    ASSERT_TRUE(RunUntil([&] { return files->IsCached(file); }));
    EXPECT_FALSE(file.IsLoaded()) << "a preload holds neither bytes nor texture";
    EXPECT_FALSE(file.Texture());

    engine::SceneObject* room = graphics.Draw("Front", "Room", {"Texture/Room.png", 0.0f});
    ASSERT_TRUE(room);
    auto* image = room->GetComponent<engine::Image>();
    // Reading from the disk is not finished when Draw returns either; the image is enabled once
    // its picture has arrived.
    ASSERT_TRUE(RunUntil([&] { return image->Enabled(); }));
    // The width of 12 matches the PNG put on the host, so this is the real picture and not a
    // placeholder.
    EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 12);
    EXPECT_EQ(host.RequestsFor(Path("Texture/Room.png")), 1) << "the draw came from the disk";
}

}  // namespace
