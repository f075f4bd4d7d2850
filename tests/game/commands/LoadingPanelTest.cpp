// The loading screen of the demo with its tip pictures from the asset folder: the picture
// shows once it has arrived, the last tip asked for keeps its own picture, and a tip without
// one leaves the image hidden.
#include <gtest/gtest.h>

#include <string>

#include "game/DemoFolderFixture.h"
#include "game/commands/LoadingPanel.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/assets/AssetFileManager.h"

namespace {

class LoadingPanelTest : public test::DemoFolderFixture {
protected:
    LoadingPanelTest() {
        auto loading = resources.Load("Presentation/Loading");
        EXPECT_TRUE(loading);
        screen = &loading->Instantiate(host.GetWorld());
        panel = screen->GetComponent<ADV::LoadingPanel>();
        image = panel->_imageTips.Get();
    }
    const engine::Texture* TipPicture(const std::string& tip) const {
        scenario::AssetFile* file =
            engine->Files()->Find(engine->AssetRoot() + "/Texture/Tips/" + tip + ".png");
        return file ? file->Texture().get() : nullptr;
    }
    const engine::Texture* Shown() const {
        return image->GetSprite() ? image->GetSprite()->GetTexture().get() : nullptr;
    }
    engine::SceneObject* screen = nullptr;
    ADV::LoadingPanel* panel = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(LoadingPanelTest, TheTipsPictureShowsOnceItHasArrived) {
    panel->ShowOnlyTips("Stamina");
    EXPECT_EQ(panel->_textTipsTitle->Text(), "スタミナ");
    EXPECT_FALSE(image->Enabled()) << "hidden while it loads";
    WaitForAssetLoads();
    ASSERT_NE(TipPicture("Stamina"), nullptr);
    EXPECT_EQ(Shown(), TipPicture("Stamina"));
    EXPECT_TRUE(image->Enabled());
}

TEST_F(LoadingPanelTest, TheLastTipAskedForKeepsItsPictureWhicheverArrivesFirst) {
    // Choice's picture is in already, so it comes back first and Stamina's after it.
    panel->ShowOnlyTips("Choice");
    WaitForAssetLoads();
    panel->ShowOnlyTips("Stamina");
    panel->ShowOnlyTips("Choice");
    WaitForAssetLoads();
    ASSERT_NE(TipPicture("Stamina"), nullptr);
    EXPECT_EQ(panel->_textTipsTitle->Text(), "選択肢");
    ASSERT_NE(TipPicture("Choice"), nullptr);
    EXPECT_EQ(Shown(), TipPicture("Choice"));
}

TEST_F(LoadingPanelTest, ATipWithoutAPictureShowsItsTextsAndNoPicture) {
    panel->ShowOnlyTips("Stamina");
    WaitForAssetLoads();
    scenario::ParamTable* tips = engine->Params().FindTable("TipsTbl{}");
    ASSERT_TRUE(tips);
    ASSERT_TRUE(tips->AddRow("NoPicture", {{"Title", scenario::ParamValue(std::string("題"))},
                                           {"Value", scenario::ParamValue(std::string("本文"))}}));
    panel->ShowOnlyTips("NoPicture");
    WaitForAssetLoads();
    EXPECT_EQ(panel->_textTipsValue->Text(), "本文");
    EXPECT_FALSE(image->Enabled());
}

}  // namespace
