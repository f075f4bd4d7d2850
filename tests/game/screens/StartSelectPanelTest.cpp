#include "game/screens/StartSelectPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/TinyGame.h"
#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/LoginDialog.h"
#include "game/screens/TitleView.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {

struct BonusCase {
    const char* what;
    TimeSpan since;
    int32_t coins;
};

TEST(StartSelectPanelLoginBounsMoney, FillsOverNineHoursTruncatedAndCapped) {
    const DateTime now = DateTime::FromParts(2026, 12, 23, 21, 0);
    const std::vector<BonusCase> cases = {
        {"no time", TimeSpan::FromMinutes(0), 0},
        {"43 minutes: just under the smallest offer", TimeSpan::FromMinutes(43), 199},
        {"43.2 minutes: the smallest offer", TimeSpan::FromMinutes(43.2), 200},
        {"44 minutes: 203.7 truncated", TimeSpan::FromMinutes(44), 203},
        {"4 hours 30 minutes: half", TimeSpan::FromHours(4.5), 1250},
        {"one second short of 9 hours", TimeSpan::FromHours(9) - TimeSpan::FromSeconds(1), 2499},
        {"9 hours: full", TimeSpan::FromHours(9), 2500},
        {"three days: still full", TimeSpan::FromDays(3), 2500},
        {"clock set back an hour: negative, no offer", -TimeSpan::FromHours(1), -277},
    };
    for (const BonusCase& c : cases)
        EXPECT_EQ(StartSelectPanel::LoginBounsMoney(now - c.since, now), c.coins) << c.what;
}

TEST(StartSelectPanelLoginBounsMoney, TheMinimumDateMeansAFullBonus) {
    // Never stamped is a first login and gets its own dialog; the amount alone is capped.
    EXPECT_EQ(StartSelectPanel::LoginBounsMoney(DateTime::MinValue(),
                                                DateTime::FromParts(2026, 12, 23, 9, 0)),
              StartSelectPanel::LoginBonusMax);
}

// The bundled game through its session: the start selection as the title opens it.
class StartSelectPanelSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start(&error)) << error;
        host_.Step();
        engine_ = session_.Engine();
        ASSERT_NE(engine_, nullptr);
        auto player =
            std::make_unique<scenario::RecordingSoundPlayer>(host_.GetWorld().Clock(), 5.0);
        sounds_ = player.get();
        ASSERT_NE(engine_->Sound(), nullptr);
        engine_->Sound()->SetPlayer(std::move(player));
        title_ = host_.GetWorld().FindObjectOfType<TitleView>(true);
        ASSERT_NE(title_, nullptr);
    }
    Scripts::UI::LoginDialog* ShownDialog() {
        return host_.GetWorld().FindObjectOfType<Scripts::UI::LoginDialog>();
    }
    // Opens the start selection from the title and waits for its dialog (the template is
    // read on a loader thread), then lets `seconds` pass.
    void OpenAndWait(double seconds) {
        title_->OnTapSelect();
        ASSERT_TRUE(test::StepUntil(host_, [this] { return ShownDialog() != nullptr; }));
        host_.RunSeconds(seconds);
    }
    void PressNo() {
        Scripts::UI::LoginDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->_btnNo->Button()->Press());
        host_.RunSeconds(0.1);
    }
    std::vector<std::string> Effects() const {
        return sounds_->PlayingNames(scenario::SoundChannel::Se);
    }

    test::TempFolder saves_;
    engine::VirtualHost host_;
    app::GameSession session_{
        host_.GetWorld(),
        test::Game(std::filesystem::path(NOVEL_SOURCE_DIR) / "data", saves_.Path())};
    scenario::ScenarioEngine* engine_ = nullptr;
    scenario::RecordingSoundPlayer* sounds_ = nullptr;
    TitleView* title_ = nullptr;
};

TEST_F(StartSelectPanelSession, ThePanelTakesTheDialogAfterASecondAndTheCoinSoundJoinsTheOthers) {
    scenario::ScenarioParams& params = engine_->Params();
    ASSERT_TRUE(params.SetString("LoginBonusDateTime",
                                 (engine::Time::Now() - TimeSpan::FromHours(9)).ToString()));
    engine_->Sound()->PlaySe("chime");

    // Within the first second a press only closes the dialog.
    OpenAndWait(0.5);
    PressNo();
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(params.GetInt("Money"), 0);
    EXPECT_EQ(Effects(), std::vector<std::string>{"chime"});

    // The next opening offers it again; after the second the No press pays, and the coin
    // sound plays over the effect already playing.
    OpenAndWait(1.1);
    PressNo();
    EXPECT_EQ(params.GetInt("Money"), StartSelectPanel::LoginBonusMax);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"chime", "coin"}));
}

TEST_F(StartSelectPanelSession, TheTitleHidesTheHeaderAndTheStartSelectionShowsIt) {
    scenario::ScenarioUi* ui = session_.Ui();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(title_->IsOpen()) << "the starter opens the game's title, not the stock one";
    EXPECT_FALSE(ui->IsHeaderVisible());
    ASSERT_TRUE(engine_->Params().SetString("LoginBonusDateTime", engine::Time::Now().ToString()));
    title_->OnTapSelect();
    auto* panel = title_->startSelectPanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(ui->IsHeaderVisible());
    // A new player has no auto-save to go on from.
    EXPECT_FALSE(panel->_btnContinue->Interactable());
    ASSERT_TRUE(panel->_btnBack->Press());
    EXPECT_TRUE(title_->IsOpen());
    EXPECT_FALSE(ui->IsHeaderVisible());
}

// The panel is shown again by a Back as well as by Open: each showing reads the locks again.
// An unlocked collection opens over the panel, a locked one says so, and the login bonus stays
// with the openings.
TEST_F(StartSelectPanelSession, EveryShowingReadsTheLocksAndACollectionOpensOverThePanel) {
    scenario::ScenarioParams& params = engine_->Params();
    ASSERT_TRUE(params.SetString("LoginBonusDateTime", engine::Time::Now().ToString()));
    title_->OnTapSelect();
    StartSelectPanel* panel = title_->startSelectPanel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->IsReleasedCostume().Value());
    engine::World& world = host_.GetWorld();
    engine::SceneObject& screens = *panel->Owner().Parent();
    auto& collection = screens.CreateChild("Collection").AddComponent<scenario::ScreenView>();
    auto& elsewhere = screens.CreateChild("Elsewhere").AddComponent<scenario::ScreenView>();
    panel->CostumeMenuPanel = &collection;

    ASSERT_TRUE(panel->_btnCatalog->Press());
    ASSERT_TRUE(
        test::StepUntil(host_, [&] { return world.FindObjectOfType<Dialog>() != nullptr; }));
    EXPECT_EQ(world.FindObjectOfType<Dialog>()->ShownSetting().Title, "解禁されておりません");
    EXPECT_FALSE(collection.IsOpen());

    // Unlocked while the panel was away, and back to it.
    panel->Close();
    elsewhere.Open(panel);
    ASSERT_TRUE(params.SetBool("Catalog_flag", true));
    ASSERT_TRUE(params.SetBool("CLEAR_flag2", true));
    elsewhere.Back();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->IsReleasedCostume().Value());
    EXPECT_TRUE(panel->IsReleasedDatabase().Value());
    EXPECT_TRUE(panel->_imgCatalog->ActiveSelf());
    EXPECT_FALSE(panel->_imgCatalogLock->ActiveSelf());

    ASSERT_TRUE(panel->_btnCatalog->Press());
    EXPECT_TRUE(collection.IsOpen());
    EXPECT_TRUE(panel->IsOpen()) << "the collection opens over the panel";
    collection.Back();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(collection.IsOpen());
    host_.RunSeconds(1.5);
    EXPECT_EQ(ShownDialog(), nullptr) << "a Back is no opening: no login bonus";
}

}  // namespace
