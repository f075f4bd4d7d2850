/*
 * Drives a small chain of screens through open, close and back, and checks which one the manager
 * then reports as current. The fixture puts three closed screens under one object that holds the
 * ScreenManager, and logs their open and close events into one shared list, so a test can compare
 * the whole order at once. Tests call the screens directly and step a frame only where a destroyed
 * object has to be gone.
 */
#include "platform/scenario/screens/ScreenView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/screens/ScreenManager.h"

using namespace scenario;

namespace {

// A screen that counts its open hook, as TitleView-like screens refresh there.
class CountingScreen : public ScreenView {
public:
    int openHooks = 0;

protected:
    void OnOpenScreen() override { ++openHooks; }
};

class ScreenViewTest : public ::testing::Test {
protected:
    ScreenViewTest() : root_(host_.GetWorld().CreateObject("Ui")) {
        manager_ = &root_.AddComponent<ScreenManager>();
        for (const char* name : {"Title", "Menu", "Detail"}) {
            auto& object = root_.CreateChild(name);
            // Inactive before the screen is added, so a test starts with the three closed and
            // Open() has to switch the object on.
            object.SetActive(false);
            auto& screen = object.AddComponent<CountingScreen>();
            // The callbacks copy name as a pointer to a string literal, so it stays valid after
            // the loop ends.
            screen.OnOpen()
                .Subscribe(
                    [this, name](ScreenView*) { events_.push_back(std::string("open ") + name); })
                .AddTo(screen);
            screen.OnClose()
                .Subscribe(
                    [this, name](ScreenView*) { events_.push_back(std::string("close ") + name); })
                .AddTo(screen);
            // Kept in the order of the names, which the tests index by: 0 is Title, 1 Menu, 2
            // Detail.
            screens_.push_back(&screen);
        }
    }

    // Must stay above root_, which is created in this host's world: members are initialised in
    // declaration order.
    engine::VirtualHost host_;
    engine::SceneObject& root_;
    ScreenManager* manager_;
    std::vector<CountingScreen*> screens_;
    std::vector<std::string> events_;
};

TEST_F(ScreenViewTest, BackUnwindsTheChainOneScreenAtATime) {
    CountingScreen& title = *screens_[0];
    CountingScreen& menu = *screens_[1];
    CountingScreen& detail = *screens_[2];

    title.Open();
    title.Close();
    // The argument is the opener, the screen that Back() will return to.
    menu.Open(&title);
    menu.Close();
    detail.Open(&menu);
    EXPECT_EQ(manager_->Current(), &detail);
    EXPECT_TRUE(detail.Owner().ActiveSelf());
    EXPECT_FALSE(menu.Owner().ActiveSelf());

    detail.Back();
    EXPECT_FALSE(detail.IsOpen());
    EXPECT_FALSE(detail.Owner().ActiveSelf());
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.PrevView(), &title);  // reopened by Back, it still knows its own opener
    EXPECT_EQ(manager_->Current(), &menu);

    menu.Back();
    EXPECT_TRUE(title.IsOpen());
    EXPECT_EQ(title.PrevView(), nullptr);
    EXPECT_EQ(manager_->Current(), &title);

    title.Back();  // nothing opened the title: Back only closes
    EXPECT_FALSE(title.IsOpen());
    EXPECT_EQ(manager_->Current(), nullptr);

    EXPECT_EQ(events_,
              (std::vector<std::string>{"open Title", "close Title", "open Menu", "close Menu",
                                        "open Detail", "close Detail", "open Menu", "close Menu",
                                        "open Title", "close Title"}));
    // One run for the first Open() and one for the return from the menu through Back().
    EXPECT_EQ(title.openHooks, 2);
}

TEST_F(ScreenViewTest, ClosingAClosedScreenIsSilentAndReopeningRunsTheHookAgain) {
    CountingScreen& title = *screens_[0];
    title.Close();
    EXPECT_TRUE(events_.empty());
    title.Open();
    // Opening a screen that is already open still runs the hook, so the count reaches 2 with no
    // Close() between.
    title.Open();
    EXPECT_EQ(title.openHooks, 2);
    title.Open(&title);  // a screen cannot return to itself
    EXPECT_EQ(title.PrevView(), nullptr);
}

TEST_F(ScreenViewTest, ADestroyedOpenerIsForgotten) {
    CountingScreen& title = *screens_[0];
    CountingScreen& menu = *screens_[1];
    menu.Open(&title);
    host_.GetWorld().Destroy(title.Owner());
    host_.Step();
    // The opener must read as null here, not as a dangling pointer; Back() then has nowhere to
    // return to and only closes.
    EXPECT_EQ(menu.PrevView(), nullptr);
    menu.Back();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(manager_->Current(), nullptr);
}

TEST_F(ScreenViewTest, TheManagerFindsScreensByNameAndFallsBackWhenTheCurrentCloses) {
    EXPECT_EQ(manager_->Find("Menu"), screens_[1]);  // found while closed and inactive
    EXPECT_EQ(manager_->Find("Nothing"), nullptr);
    screens_[0]->Open();
    screens_[1]->Open(screens_[0]);  // an overlay: the title stays open under it
    EXPECT_EQ(manager_->Current(), screens_[1]);
    screens_[1]->Close();
    EXPECT_EQ(manager_->Current(), screens_[0]);

    // The "(Clone)" suffix is dropped from the object's name, and Find() matches the shortened
    // one. This screen joins after the manager was set up, so the lookup has to cover late
    // children too.
    auto& clone = root_.CreateChild("Gallery(Clone)").AddComponent<ScreenView>();
    EXPECT_EQ(clone.ScreenName(), "Gallery");
    EXPECT_EQ(manager_->Find("Gallery"), &clone);
}

}  // namespace
