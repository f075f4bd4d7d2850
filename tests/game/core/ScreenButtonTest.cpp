/*
 * Presses real buttons on a headless host and checks what the components beside them do. The first
 * test nests a panel screen in a menu screen and follows presses that open the panel, close it and
 * open it again; the second boots a scenario engine and watches one parameter change. In both, a
 * frame runs between a press and the reading of its result.
 */
#include "game/core/ScreenButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chapters/SampleParam.h"
#include "game/core/ParamTestButton.h"
#include "platform/engine/Button.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScreenView.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

// A menu screen holding an opener button and a panel screen with a close button.
struct MenuWithPanel {
    engine::VirtualHost host;
    scenario::ScreenView* menu = nullptr;
    scenario::ScreenView* panel = nullptr;
    engine::Button* open = nullptr;
    engine::Button* close = nullptr;

    MenuWithPanel() {
        engine::SceneObject& menuObject = host.GetWorld().CreateObject("Menu");
        menu = &menuObject.AddComponent<scenario::ScreenView>();
        engine::SceneObject& panelObject = menuObject.CreateChild("Panel");
        panel = &panelObject.AddComponent<scenario::ScreenView>();
        engine::SceneObject& opener = menuObject.CreateChild("BtnOpen");
        open = &opener.AddComponent<engine::Button>();
        // Only this button gets a target screen. The close button's field stays unset, and with no
        // target its press closes the screen that contains it.
        opener.AddComponent<ScreenButton>().screen = *panel;
        engine::SceneObject& closer = panelObject.CreateChild("BtnClose");
        close = &closer.AddComponent<engine::Button>();
        closer.AddComponent<ScreenButton>();
        menu->Open();
        // The panel starts inactive, so the open state read after the first press comes from that
        // press.
        panelObject.SetActive(false);
        host.Step();
    }
};

TEST(ScreenButton, OpensItsScreenOverTheOneItSitsInAndClosesTheOneAroundIt) {
    MenuWithPanel t;
    ASSERT_TRUE(t.open->Press());
    t.host.Step();
    EXPECT_TRUE(t.panel->IsOpen());
    EXPECT_EQ(t.panel->PrevView(), t.menu) << "its Back returns to the menu";
    EXPECT_TRUE(t.menu->IsOpen());

    ASSERT_TRUE(t.close->Press());
    t.host.Step();
    EXPECT_FALSE(t.panel->IsOpen());
    EXPECT_FALSE(t.panel->Owner().ActiveSelf());
    EXPECT_TRUE(t.menu->IsOpen()) << "the screen under it stays as it was";
    EXPECT_TRUE(t.menu->Owner().ActiveSelf());

    // Opened again, it closes again: the subscriptions outlive a close.
    ASSERT_TRUE(t.open->Press());
    t.host.Step();
    EXPECT_TRUE(t.panel->IsOpen());
    ASSERT_TRUE(t.close->Press());
    t.host.Step();
    EXPECT_FALSE(t.panel->IsOpen());
}

TEST(ParamTestButton, SetsFlag1ThroughTheSampleParamAboveIt) {
    engine::VirtualHost host;
    auto& e =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    // flag1 is declared as false at boot, which gives the first expectation a known value and
    // leaves the press as the cause of the later true.
    e.Boot({test::StorySheet({{"*Start"}, test::Line("はじめ")})},
           test::Params({{"flag1", scenario::ParamValue(false)}}), scenario::SettingSheets());
    engine::SceneObject& panel = host.GetWorld().CreateObject("Debug");
    panel.AddComponent<SampleParam>();
    // Being a child of the object with SampleParam is the only link set up here; no reference is
    // assigned to the test button.
    engine::SceneObject& object = panel.CreateChild("BtnFlag");
    auto& button = object.AddComponent<engine::Button>();
    object.AddComponent<ParamTestButton>();
    host.Step();
    EXPECT_EQ(e.Params().GetBool("flag1"), false);
    ASSERT_TRUE(button.Press());
    host.Step();
    EXPECT_EQ(e.Params().GetBool("flag1"), true);
}

}  // namespace
