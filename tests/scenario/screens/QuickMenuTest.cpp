// The quick menu as the shipped template builds it, over a story played frame by frame: the
// screens it opens hold the story until they close, オート and スキップ show their state, and
// the window hides for a look at the picture until the next tap.
#include "platform/scenario/screens/QuickMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "scenario/ScenarioSheetBuilder.h"
#include "scenario/StockUiFixture.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

// Fixture on top of the stock UI. The three pointers are borrowed from objects the World owns, so
// they hold only as long as no test destroys the engine or the main game screen.
class QuickMenuTest : public test::StockUiFixture {
protected:
    void SetUp() override {
        StockUiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a scene that was never built.
        if (HasFatalFailure()) return;
        story_ = &host_.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
        story_->Page().SetTextSpeed(0.0f);
        // Three lines, of which a test turns at most one page. There is always a further page to
        // turn, so a tap that wrongly reached the story would show in Page().
        story_->Boot({test::StorySheet({{"*Start"},
                                        test::Line("一"),
                                        test::Line("二"),
                                        test::Line("三"),
                                        {"EndScenario"}})},
                     ScenarioParams(), SettingSheets());
        // The cast gives null both for a missing screen and for one of another type, so the
        // assertion below covers the two cases.
        game_ = dynamic_cast<MainGameScreen*>(screens_->Find("MainGameScreen"));
        ASSERT_NE(game_, nullptr);
        quick_ = game_->Owner().GetComponent<QuickMenu>();
        ASSERT_NE(quick_, nullptr);
    }
    void Play() {
        ASSERT_TRUE(game_->StartNewGame("Start"));
        // The frame after the start is what the tests count on to have "一" on the page.
        host_.Step();
    }
    void TapAt(engine::Vec2 at) {
        host_.GetWorld().GetInput().FeedTap(at);
        // Two frames, so that the checks see what the tap did and also what followed from it one
        // frame later.
        host_.Step(2);
    }
    void Key(engine::Key key) {
        host_.GetWorld().GetInput().FeedKey(key, true);
        host_.Step();
        // Press and release fall in separate frames. The key is up again on return, so a test can
        // press the same key twice in a row, as the Escape test does.
        host_.GetWorld().GetInput().FeedKey(key, false);
        host_.Step();
    }
    std::string Page() const { return story_->Page().Text(); }

    ScenarioEngine* story_ = nullptr;
    MainGameScreen* game_ = nullptr;
    QuickMenu* quick_ = nullptr;
};

TEST_F(QuickMenuTest, TheTemplateWiresEveryButtonAndHidesTheMenuWithoutAMenuScreen) {
    EXPECT_TRUE(quick_->_bar && quick_->_btnLog && quick_->_btnAuto && quick_->_btnSkip &&
                quick_->_btnSave && quick_->_btnLoad && quick_->_btnConfig && quick_->_btnMenu);
    Play();
    EXPECT_TRUE(quick_->_bar->ActiveInHierarchy());
    EXPECT_FALSE(quick_->_btnMenu->Owner().ActiveSelf()) << "the stock UI has no game menu";
    game_->Close();

    // A scene that brings its menu screen gets the button, and Escape opens it.
    auto& menu = root_->CreateChild("MenuScreen");
    // Inactive before the view is added, so the new screen starts out closed like those of the
    // template.
    menu.SetActive(false);
    menu.AddComponent<ScreenView>();
    // The game was closed while the menu screen was added. Opening it again is what lets the quick
    // menu notice the screen and show its button.
    game_->Open();
    host_.Step();
    EXPECT_TRUE(quick_->_btnMenu->Owner().ActiveSelf());
    Key(engine::Key::Escape);
    ScreenView* menuScreen = menu.GetComponent<ScreenView>();
    EXPECT_TRUE(menuScreen->IsOpen());
    EXPECT_TRUE(story_->IsSuspended());
    Key(engine::Key::Escape);
    EXPECT_FALSE(menuScreen->IsOpen()) << "Escape closes what it opened";
    EXPECT_TRUE(game_->IsOpen());
    EXPECT_FALSE(story_->IsSuspended());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log_.ErrorCount(), 0u) << log_.Errors().front();
}

TEST_F(QuickMenuTest, AScreenOpenedOverTheGameHoldsTheStoryUntilItsBackButton) {
    Play();
    auto* config = dynamic_cast<ConfigScreen*>(screens_->Find("ConfigScreen"));
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(quick_->_btnConfig->Press());
    host_.Step();
    EXPECT_TRUE(config->IsOpen());
    EXPECT_TRUE(story_->IsSuspended());
    TapAt({0, 300});  // on the config screen's background
    EXPECT_EQ(Page(), "一") << "a tap on a screen over the game is not the page's";
    ASSERT_TRUE(config->_btnBack->Press());
    host_.Step();
    EXPECT_TRUE(game_->IsOpen());
    EXPECT_FALSE(story_->IsSuspended());
    // The same point as before, now with the config screen gone. That the page turns this time
    // shows the earlier tap was held back and did not just miss.
    TapAt({0, 300});
    EXPECT_EQ(Page(), "二");

    // A screen the scene does not have: nothing happens and the story goes on.
    ASSERT_NE(screens_->Find("SaveScreen"), nullptr);
    // Removed at once and not at the end of the frame, so the press below already meets a scene
    // without the screen.
    host_.GetWorld().DestroyImmediate(screens_->Find("SaveScreen")->Owner());
    ASSERT_TRUE(quick_->_btnSave->Press());
    host_.Step();
    EXPECT_FALSE(story_->IsSuspended());
    EXPECT_EQ(screens_->Current(), game_);
}

TEST_F(QuickMenuTest, AutoAndSkipSwitchTheirModesAndShowThem) {
    Play();
    auto* autoImage = quick_->_btnAuto->Owner().GetComponent<engine::Image>();
    // Read before the first press, so the later checks compare with the colour the template gave
    // and not with a number written here.
    const engine::Color off = autoImage->GetColor();
    ASSERT_TRUE(quick_->_btnAuto->Press());
    host_.Step();
    EXPECT_TRUE(story_->IsAutoMode());
    EXPECT_EQ(autoImage->GetColor(), quick_->_colorOn);
    ASSERT_TRUE(quick_->_btnSkip->Press());
    host_.Step();
    EXPECT_FALSE(story_->IsAutoMode()) << "one mode at a time";
    EXPECT_EQ(autoImage->GetColor(), off);
    // Nothing was read yet: the engine ends skip at once, and the button follows it.
    EXPECT_FALSE(story_->IsSkipMode());
    auto* skipImage = quick_->_btnSkip->Owner().GetComponent<engine::Image>();
    EXPECT_NE(skipImage->GetColor(), quick_->_colorOn);
    // Two presses within one frame switch auto on and off again. The step then has to show the
    // final state, not the one in between.
    ASSERT_TRUE(quick_->_btnAuto->Press());
    ASSERT_TRUE(quick_->_btnAuto->Press());
    host_.Step();
    EXPECT_FALSE(story_->IsAutoMode());
    EXPECT_EQ(autoImage->GetColor(), off);
}

TEST_F(QuickMenuTest, TheWindowHidesUntilTheNextTapWhichTurnsNoPage) {
    Play();
    engine::SceneObject* window = game_->_messageWindow.Get();
    ASSERT_TRUE(window->ActiveSelf());
    // Between the buttons at the bar's right end (the menu button is hidden).
    TapAt(quick_->_bar->WorldPosition() + engine::Vec2{355, 0});
    EXPECT_TRUE(quick_->IsWindowHidden());
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_FALSE(quick_->_bar->ActiveSelf());
    TapAt({0, 300});
    EXPECT_FALSE(quick_->IsWindowHidden());
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_TRUE(quick_->_bar->ActiveSelf());
    EXPECT_EQ(Page(), "一") << "the tap that shows the window is not the page's";
    // The window is back, so this tap at the same point is the page's again.
    TapAt({0, 300});
    EXPECT_EQ(Page(), "二");

    host_.GetWorld().GetInput().FeedSecondaryTap();
    host_.Step();
    EXPECT_TRUE(quick_->IsWindowHidden()) << "the right button hides it too";
    // Return shows the window and is used up by that. Had it also reached the story, the page
    // would read "三".
    Key(engine::Key::Return);
    EXPECT_FALSE(quick_->IsWindowHidden());
    EXPECT_EQ(Page(), "二");
}

}  // namespace
