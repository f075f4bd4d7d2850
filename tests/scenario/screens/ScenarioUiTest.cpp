/*
 * Checks what the shared UI root offers to the other screens: a busy indicator counted per owner,
 * one-button dialogs, a header switch and the table of texts. The base fixture builds a small root
 * by hand, so only the dialog tests need templates. Those that take a parameter run twice, once
 * for the dialog built in code and once for the shipped one. Objects belong to the World and are
 * destroyed at the end of a frame, so the tests step the host before they look at what is gone.
 */
#include "platform/scenario/screens/ScenarioUi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"

using namespace scenario;

namespace {

class ScenarioUiTest : public ::testing::Test {
protected:
    ScenarioUiTest() : root_(host_.GetWorld().CreateObject("ScenarioUi")) {
        busyObject_ = &root_.CreateChild("Busy");
        popups_ = &root_.CreateChild("Popups");
        ui_ = &root_.AddComponent<ScenarioUi>();
        // Both references are set before the first step, so the component finds them when it
        // starts and can hide the indicator.
        ui_->_busyIndicator = busyObject_;
        ui_->_uiParent = popups_;
        host_.Step();
    }
    engine::SceneObject& Owner(const char* name) { return host_.GetWorld().CreateObject(name); }

    engine::VirtualHost host_;
    // A reference bound in the constructor from the World, so host_ has to stay declared above it.
    engine::SceneObject& root_;
    engine::SceneObject* busyObject_;
    engine::SceneObject* popups_;
    ScenarioUi* ui_;
};

TEST_F(ScenarioUiTest, TheBusyIndicatorShowsWhileAnyOwnerHoldsIt) {
    EXPECT_FALSE(busyObject_->ActiveSelf());
    engine::SceneObject& costume = Owner("CostumePanel");
    engine::SceneObject& database = Owner("DatabasePanel");
    ui_->StartBusy(costume);
    ui_->StartBusy(database);
    EXPECT_EQ(ui_->BusyOwnerCount(), 2u);
    ui_->StopBusy(costume);
    EXPECT_TRUE(ui_->IsBusy());
    EXPECT_TRUE(busyObject_->ActiveSelf());
    ui_->StopBusy(costume);  // a second stop of the same owner must not release the other
    EXPECT_TRUE(busyObject_->ActiveSelf());
    ui_->StopBusy(database);
    // Two owners started and each has now stopped. The extra stop in between did not count against
    // the database panel.
    EXPECT_FALSE(ui_->IsBusy());
    EXPECT_FALSE(busyObject_->ActiveSelf());
}

TEST_F(ScenarioUiTest, EachStartNeedsItsStop) {
    engine::SceneObject& costume = Owner("CostumePanel");
    ui_->StartBusy(costume);
    ui_->StartBusy(costume);
    // Starts are counted per owner: two starts less one stop leave one, so the indicator stays on.
    ui_->StopBusy(costume);
    EXPECT_TRUE(busyObject_->ActiveSelf());
    ui_->StopBusy(costume);
    EXPECT_FALSE(busyObject_->ActiveSelf());
}

TEST_F(ScenarioUiTest, ADestroyedOwnerReleasesTheIndicator) {
    engine::SceneObject& costume = Owner("CostumePanel");
    engine::SceneObject& database = Owner("DatabasePanel");
    ui_->StartBusy(costume);
    ui_->StartBusy(database);
    // Destroy only marks the object, and it is still there until the frame ends. The count
    // nevertheless falls from 2 to 1 at once.
    host_.GetWorld().Destroy(costume);
    EXPECT_EQ(ui_->BusyOwnerCount(), 1u);  // marked for destruction already lets go
    host_.GetWorld().Destroy(database);
    // The last owner goes without a StopBusy, and one frame later the indicator is hidden as well.
    host_.Step();
    EXPECT_FALSE(ui_->IsBusy());
    EXPECT_FALSE(busyObject_->ActiveSelf());
    ui_->StartBusy(Owner("Other"));
    EXPECT_TRUE(busyObject_->ActiveSelf());
}

// The plain dialog built in code and the one from the shipped template behave alike.
class SystemDialogTest : public ScenarioUiTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The base does its work in its constructor, so there is no base SetUp to call here.
    void SetUp() override {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterScenarioComponents(engine::ComponentRegistry::Global());
        resources_ = std::make_unique<engine::Resources>(
            std::filesystem::path(NOVEL_SOURCE_DIR) / "data" / "templates", host_.GetWorld());
        ui_->_dialogTemplate = GetParam();
    }
    // Members of the derived class are destroyed before those of the base, so the resources go
    // before the World they were given.
    std::unique_ptr<engine::Resources> resources_;
};

TEST_P(SystemDialogTest, TheButtonCallsBackOnceAndCloses) {
    engine::LogCapture log;
    int calls = 0;
    auto dialog = ui_->OpenDialog1Button("インターネットに接続した状況でプレイしてください",
                                         ui_->Texts().Get("Retry"), [&] { ++calls; });
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Owner().Parent(), popups_);
    ASSERT_TRUE(dialog->_textMessage && dialog->_textButton);
    EXPECT_EQ(dialog->_textMessage->Text(), "インターネットに接続した状況でプレイしてください");
    EXPECT_EQ(dialog->_textButton->Text(), "リトライ");
    host_.Step();
    // Opening the dialog and running a frame must not call back; only the button does.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine::ModalPanel::BlocksTaps(host_.GetWorld())) << "no tap reaches the story";

    engine::Button* button = dialog->GetButton();
    ASSERT_NE(button, nullptr);
    button->Press();
    // The dialog exists until the frame ends, so it has to ignore the second press itself.
    button->Press();  // a double tap in one frame
    EXPECT_EQ(calls, 1);
    host_.Step();
    // The handle turns false once the dialog is destroyed, and the block on taps goes with it.
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(engine::ModalPanel::BlocksTaps(host_.GetWorld()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_P(SystemDialogTest, ACallbackMayOpenTheNextDialog) {
    int second = 0;
    engine::Handle<SystemDialog> next;
    // The second dialog is opened while the first is still inside its own button press. Closing
    // the first must not take the new one along, though both sit under the same parent.
    auto first = ui_->OpenDialog1Button(
        "一", "OK", [&] { next = ui_->OpenDialog1Button("二", "OK", [&] { ++second; }); });
    first->GetButton()->Press();
    host_.Step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Message(), "二");
    next->GetButton()->Press();
    EXPECT_EQ(second, 1);
}

INSTANTIATE_TEST_SUITE_P(Looks, SystemDialogTest,
                         ::testing::Values("", "Scenario/SystemDialog1Button"));

TEST_F(ScenarioUiTest, ABrokenDialogTemplateStillGivesTheDialog) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    RegisterScenarioComponents(engine::ComponentRegistry::Global());
    engine::Resources resources(std::filesystem::path(NOVEL_SOURCE_DIR) / "data" / "templates",
                                host_.GetWorld());
    // No template has this name. The error is logged, and a working dialog comes up all the same,
    // so the player still gets the message.
    ui_->_dialogTemplate = "Scenario/NoSuchDialog";
    engine::LogCapture log;
    int calls = 0;
    auto dialog = ui_->OpenDialog1Button("エラー", "OK", [&] { ++calls; });
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(log.Contains("NoSuchDialog"));
    dialog->GetButton()->Press();
    EXPECT_EQ(calls, 1);
}

TEST(LocalizedTexts, StockTextsAndTheMissingIdFallback) {
    LocalizedTexts texts;
    EXPECT_EQ(texts.Get("Retry"), "リトライ");
    EXPECT_EQ(texts.Get("Ok"), "OK");
    EXPECT_TRUE(texts.Has("DownloadError"));
    // The refused-save dialog names the record's version.
    EXPECT_EQ(texts.Format("UnsupportedSaveVersion", {3}),
              "このセーブデータ（バージョン3）は読み込めません。");
    // The placeholder {0} is replaced by the first argument, which may be a number, as above, or a
    // text.
    texts.Set("Welcome", "おかえりなさい、{0}さん");
    EXPECT_EQ(texts.Format("Welcome", {"あかり"}), "おかえりなさい、あかりさん");

    engine::LogCapture log;
    // An unknown id comes back as its own text, so the gap is visible on screen. Two lookups leave
    // one error in the log.
    EXPECT_EQ(texts.Get("NoSuchText"), "NoSuchText");
    EXPECT_EQ(texts.Get("NoSuchText"), "NoSuchText");
    EXPECT_EQ(log.ErrorCount(), 1u);  // once per id, not once per draw
    EXPECT_TRUE(log.Contains("NoSuchText"));

    // Set also replaces a stock text, not only adds new ones.
    texts.Set("Retry", "もう一度");
    EXPECT_EQ(texts.Get("Retry"), "もう一度");
}

TEST_F(ScenarioUiTest, TheHeaderSwitchPublishesItsValueAndChanges) {
    std::vector<bool> seen;
    auto s = ui_->HeaderSwitch().Subscribe([&](bool v) { seen.push_back(v); });
    ui_->SetHeaderVisible(false);
    ui_->SetHeaderVisible(false);
    ui_->SetHeaderVisible(true);
    // The first true is the current value, delivered on subscribing. The second false changes
    // nothing and is not published, so three calls add two entries.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(ui_->IsHeaderVisible());
}

TEST_F(ScenarioUiTest, FoundInTheSceneAndWithoutAUiParentDialogsGoUnderTheRoot) {
    EXPECT_EQ(ScenarioUi::Find(host_.GetWorld()), ui_);
    // Without a parent of its own the UI falls back to its root object, so a dialog still has a
    // place in the scene.
    ui_->_uiParent = nullptr;
    EXPECT_EQ(&ui_->UiParent(), &root_);
    auto dialog = ui_->OpenDialog1Button("テスト", "OK", {});
    EXPECT_EQ(dialog->Owner().Parent(), &root_);
}

}  // namespace
