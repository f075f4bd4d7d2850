/*
 * Drives the favorability button from the player's name through to the panel with the points,
 * using a scripted ad in place of a real one. A booted engine supplies the name and the points,
 * and the button reads the name as frames pass, so each change needs some steps before it is
 * checked. A press leads to a confirm dialog, its Yes to the ad, and the ad's outcome to the
 * panel, an error dialog or nothing. The button and animator pointers are shared state that
 * MakeButton fills, so it must run before State or a press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogs/Dialog.h"
#include "game/dialogs/DialogButton.h"
#include "game/screens/FavorabilityPanel.h"
#include "game/screens/FavorabilltyButton.h"
#include "game/screens/ScreenWorld.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/TextLabel.h"

namespace {

using Scripts::UI::FavorabilityPanel;
using Scripts::UI::FavorabilltyButton;
using Type = Dialog::Setting::Type;

// Any "Switch" that does not go with a change of "IsOn" lands in Extra, so a second firing
// shows.
constexpr const char* kRecordingController = R"({
  "name": "Recording",
  "parameters": [{"name": "IsOn", "type": "bool"}, {"name": "Switch", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
      {"name": "Off", "loop": true}, {"name": "On", "loop": true}, {"name": "Extra", "loop": true}],
    "transitions": [
      {"from": "Off", "to": "On", "conditions": [{"parameter": "Switch"},
                                                 {"parameter": "IsOn", "op": "==", "value": true}]},
      {"from": "On", "to": "Off", "conditions": [{"parameter": "Switch"},
                                                 {"parameter": "IsOn", "op": "==", "value": false}]},
      {"from": "On", "to": "Extra", "conditions": [{"parameter": "Switch"},
                                                   {"parameter": "IsOn", "op": "==", "value": true}]},
      {"from": "Off", "to": "Extra", "conditions": [{"parameter": "Switch"},
                                                    {"parameter": "IsOn", "op": "==", "value": false}]}]}]
})";

class Favorability : public test::ScreenWorld {
protected:
    void Named(const std::string& name) { Params().SetString("player_name", name); }
    void BootNamed(const std::string& name) {
        // Both parameters are declared here, and the tests then change them through Params(). A
        // test that boots with a real name expects the button on without any later rename.
        Boot({{"player_name", scenario::ParamValue(name), scenario::ParamFile::Default},
              {"Mireto_Love", scenario::ParamValue(0), scenario::ParamFile::Default}});
    }
    // The button as a template builds it: fields set before the object is live.
    FavorabilltyButton& MakeButton(std::shared_ptr<const engine::AnimatorController> controller) {
        engine::SceneObject& object = ui->Owner().CreateChild("BtnFavorability");
        // Inactive while it is put together, so the component does not go live with _button still
        // unset.
        object.SetActive(false);
        button = &object.AddComponent<engine::Button>();
        animator = &object.AddComponent<engine::Animator>();
        animator->SetController(std::move(controller));
        auto& favorability = object.AddComponent<FavorabilltyButton>();
        // Only the button is handed over; the animator just sits on the same object.
        favorability._button = button;
        object.SetActive(true);
        host.Step();
        return favorability;
    }
    FavorabilltyButton& MakeRecordingButton() {
        return MakeButton(engine::AnimatorController::FromJson(kRecordingController, "test"));
    }
    // Needs MakeButton to have run, since animator is null until then. The "?" stands for none of
    // the three states, so a mismatch shows up in the failure text.
    std::string State() const {
        for (const char* name : {"Off", "On", "Extra"})
            if (animator->GetCurrentStateInfo(0).IsName(name)) return name;
        return "?";
    }
    // Leaves out panels already marked for destruction, so a closed one does not count as open.
    std::vector<FavorabilityPanel*> Panels() {
        std::vector<FavorabilityPanel*> live;
        for (FavorabilityPanel* p : host.GetWorld().FindObjectsOfType<FavorabilityPanel>())
            if (!p->Owner().IsDestroying()) live.push_back(p);
        return live;
    }
    // Every open generic dialog, wherever its parent.
    std::vector<Dialog*> Dialogs() {
        std::vector<Dialog*> open;
        for (Dialog* d : host.GetWorld().FindObjectsOfType<Dialog>())
            if (!d->Owner().IsDestroying()) open.push_back(d);
        return open;
    }
    // Waits for a dialog, lets two more steps pass, then insists that it is the only one and
    // carries the title of the given type before pressing Yes. It returns void because the ASSERT
    // macros need that, and a failed one leaves only this helper, not the calling test.
    void PressYesOf(Type type) {
        ASSERT_TRUE(test::StepUntil(host, [&] { return !Dialogs().empty(); }));
        host.Step(2);
        ASSERT_EQ(Dialogs().size(), 1u);
        Dialog* d = Dialogs()[0];
        ASSERT_EQ(d->ShownSetting().Title, Dialog::Setting(type).Title);
        ASSERT_TRUE(d->_btnYes->Button()->Press());
    }

    engine::Button* button = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(Favorability, TheButtonIsOnExactlyWhileThePlayerHasANameAndSwitchesOncePerChange) {
    BootNamed("プレイヤー");
    MakeRecordingButton();
    // Half a second with the default name must not fire Switch at all: from Off with IsOn false it
    // would lead to Extra.
    host.RunSeconds(0.5);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FALSE(animator->GetBool("IsOn"));
    EXPECT_EQ(State(), "Off");

    Named("春野 遥");
    host.Step(6);  // 0.1 s
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_TRUE(animator->GetBool("IsOn"));
    EXPECT_EQ(State(), "On");
    // Extra has no transition out, so a stray firing anywhere in this second is still visible at
    // its end.
    host.RunSeconds(1.0);
    EXPECT_EQ(State(), "On") << "Switch fired again without a change";

    // Exact comparison: only the default itself is the default.
    Named("プレイヤー ");
    host.RunSeconds(0.5);
    EXPECT_TRUE(button->IsInteractable());
    // Ending in Off also covers the rename with the trailing space. Had that fired Switch while
    // IsOn stayed true, the animator would be stuck in Extra and could not return to Off.
    Named("プレイヤー");
    host.Step(6);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(State(), "Off");
}

TEST_F(Favorability, NothingChangesWhileTheEngineBootsOrTheButtonIsHidden) {
    // Not booted: no parameters yet, so no default name either; the button must wait.
    MakeRecordingButton();
    host.RunSeconds(0.5);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(State(), "Off");

    BootNamed("春野 遥");
    // Hidden before any further step, so no frame of this test runs with both a real name and a
    // visible button.
    button->Owner().SetActive(false);
    host.RunSeconds(0.5);
    EXPECT_FALSE(animator->GetBool("IsOn"));
    EXPECT_FALSE(button->IsInteractable());

    button->Owner().SetActive(true);
    host.Step(6);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(State(), "On");
}

TEST_F(Favorability, WithoutAControllerTheButtonStaysOff) {
    BootNamed("春野 遥");
    // The name alone would switch the button on, so the missing controller is what holds it off.
    // Half a second is well beyond the 0.1 s in which the other tests see the change.
    MakeButton(nullptr);
    host.RunSeconds(0.5);
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(Favorability, AWatchedVideoOpensThePanelWithThePoints) {
    BootNamed("春野 遥");
    Params().SetInt("Mireto_Love", 12345);
    MakeButton(resources.LoadAnimatorController("Animators/FavorabilityButton"));
    host.RunSeconds(0.2);
    ASSERT_TRUE(button->Press());
    PressYesOf(Type::FavorabililtyConfirm);
    // No outcome was queued, so the scripted ad grants its reward and the panel follows.
    ASSERT_TRUE(test::StepUntil(host, [&] { return !Panels().empty(); }));
    host.Step(2);
    ASSERT_EQ(Panels().size(), 1u);
    FavorabilityPanel* panel = Panels()[0];
    EXPECT_EQ(panel->_textFeelingPoint->Text(), "12,345");
    // The panel belongs under UiParent(), while the advert error dialogs of the next test hang
    // directly from the UI's own transform.
    EXPECT_EQ(panel->Owner().Parent(), &ui->UiParent());
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].parameters.at("RewardVideo"), "Favorabillty");

    ASSERT_TRUE(panel->_buttonClose->Press());
    host.Step(2);
    EXPECT_TRUE(Panels().empty());
}

TEST_F(Favorability, AFailedVideoShowsTheAdvertErrorAndNoPanel) {
    struct Case {
        services::AdOutcome outcome;
        std::optional<Type> dialog;
    };
    // Closing the video early is the player's own choice here and expects no dialog, hence the
    // nullopt.
    const std::vector<Case> cases = {
        {services::AdOutcome::Offline, Type::ErrorNotNetworkConnected},
        {services::AdOutcome::NotLoaded, Type::ErrorFaildLoadingAd},
        {services::AdOutcome::EarlyClose, std::nullopt},
    };
    BootNamed("春野 遥");
    // One button serves all the cases, so each round also shows that it can be pressed again after
    // a failure.
    MakeButton(resources.LoadAnimatorController("Animators/FavorabilityButton"));
    host.RunSeconds(0.2);
    for (const Case& c : cases) {
        // Queued before the press, so the outcome is waiting when the confirmed ad asks for it.
        ASSERT_TRUE(outcomes.Queue(services::AdKind::Rewarded, c.outcome));
        ASSERT_TRUE(button->Press());
        PressYesOf(Type::FavorabililtyConfirm);
        host.RunSeconds(0.5);
        if (c.dialog) {
            ASSERT_EQ(Dialogs().size(), 1u) << services::ScriptedAdOutcomes::Name(c.outcome);
            EXPECT_EQ(Dialogs()[0]->ShownSetting().Title, Dialog::Setting(*c.dialog).Title);
            EXPECT_EQ(Dialogs()[0]->Owner().Parent(), &ui->Transform());
            // The error has to go before the next round, because PressYesOf accepts exactly one
            // open dialog.
            ASSERT_TRUE(Dialogs()[0]->_btnNo->Button()->Press());
            host.RunSeconds(0.5);
        }
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_TRUE(Panels().empty()) << services::ScriptedAdOutcomes::Name(c.outcome);
    }
    // Checked once after all three failures: the analytics event goes only with a video that
    // earned its reward.
    EXPECT_TRUE(events.Events().empty());
}

TEST_F(Favorability, ThePanelGroupsThePointsByThousands) {
    BootNamed("春野 遥");
    // 1000 is the smallest value that needs a separator, and 0 must read "0" rather than stay
    // empty.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "0"}, {1000, "1,000"}, {12345, "12,345"}};
    for (const auto& [points, shown] : cases) {
        Params().SetInt("Mireto_Love", points);
        engine::SceneObject* placed = Place(std::string(FavorabilltyButton::PanelPath));
        ASSERT_NE(placed, nullptr);
        auto* panel = placed->GetComponent<FavorabilityPanel>();
        ASSERT_NE(panel, nullptr);
        // No step runs before the check, so the text must already be filled when Show returns.
        panel->Show();
        EXPECT_EQ(panel->_textFeelingPoint->Text(), shown);
        host.GetWorld().DestroyImmediate(*placed);
    }
}

}  // namespace
