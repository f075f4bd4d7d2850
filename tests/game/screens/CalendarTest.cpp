/*
 * Checks a button that opens a calendar panel and the panel's switch between July and August.
 * Pressing the button starts a template load, so the helpers step the world until a panel appears.
 * The starting month comes from the "Month" parameter at each opening, and closing destroys the
 * panel. Further presses while one is loading or open must not add a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/CalendarButton.h"
#include "game/screens/CalendarPanel.h"
#include "game/screens/ScreenWorld.h"
#include "platform/engine/TextLabel.h"

namespace {

using Scripts::UI::CalendarButton;
using Scripts::UI::CalendarPanel;

class Calendar : public test::ScreenWorld {
protected:
    void BootMonth(int month) {
        Boot({{"Month", scenario::ParamValue(month), scenario::ParamFile::Default}});
    }
    engine::Button& MakeButton() {
        engine::SceneObject& object = ui->Owner().CreateChild("BtnCalendar");
        // The component must not start before its button is assigned, so the object stays inactive
        // until the wiring is done.
        object.SetActive(false);
        auto& button = object.AddComponent<engine::Button>();
        object.AddComponent<CalendarButton>()._button = &button;
        object.SetActive(true);
        host.Step();
        return button;
    }
    // Inactive panels are included, so a hidden duplicate would be counted too. A closed panel
    // that still awaits destruction is left out.
    std::vector<CalendarPanel*> Panels() {
        std::vector<CalendarPanel*> live;
        for (CalendarPanel* p : host.GetWorld().FindObjectsOfType<CalendarPanel>(true))
            if (!p->Owner().IsDestroying()) live.push_back(p);
        return live;
    }
    // Returns null if no panel comes up in time. The two extra steps let a new panel settle before
    // it is read.
    CalendarPanel* Open(engine::Button& button) {
        EXPECT_TRUE(button.Press());
        EXPECT_TRUE(test::StepUntil(host, [&] { return !Panels().empty(); }));
        host.Step(2);
        return Panels().empty() ? nullptr : Panels()[0];
    }
    // What the panel shows: "July" or "August" (exactly one of them), and the switch label.
    static std::string Shown(const CalendarPanel& panel) {
        const bool july = panel._imageJuly->ActiveInHierarchy();
        const bool august = panel._imageAugust->ActiveInHierarchy();
        // Matches none of the expected texts, so a panel showing both pictures or neither fails
        // the comparison.
        if (july == august) return "both or neither";
        return std::string(july ? "July" : "August") + " / " + panel._textMonth->Text();
    }
};

TEST_F(Calendar, OpensOnTheMonthOfTheStoryAndSwitchesBetweenTheTwo) {
    struct Case {
        int month;
        const char* first;
        const char* flipped;
    };
    // Only 7 opens on July; 0 and 12 stand for all other values and open on August. The label
    // names the month the switch leads to, not the one on view.
    const std::vector<Case> cases = {
        {7, "July / ８月のカレンダーへ", "August / ７月のカレンダーへ"},
        {8, "August / ７月のカレンダーへ", "July / ８月のカレンダーへ"},
        {0, "August / ７月のカレンダーへ", "July / ８月のカレンダーへ"},
        {12, "August / ７月のカレンダーへ", "July / ８月のカレンダーへ"},
    };
    // The world is booted for the first case only. Later cases change the parameter in the running
    // game, which shows that each opening reads it again.
    bool booted = false;
    engine::Button* button = nullptr;
    for (const Case& c : cases) {
        if (!booted) {
            BootMonth(c.month);
            button = &MakeButton();
            booted = true;
        } else {
            Params().SetInt("Month", c.month);
        }
        CalendarPanel* panel = Open(*button);
        ASSERT_NE(panel, nullptr) << c.month;
        EXPECT_EQ(panel->Owner().Parent(), &ui->UiParent());
        EXPECT_EQ(Shown(*panel), c.first) << "Month " << c.month;
        ASSERT_TRUE(panel->_buttonSwitchMonth->Press());
        host.Step();
        EXPECT_EQ(Shown(*panel), c.flipped) << "Month " << c.month;
        ASSERT_TRUE(panel->_buttonSwitchMonth->Press());
        host.Step();
        EXPECT_EQ(Shown(*panel), c.first) << "two presses, Month " << c.month;
        // Closing destroys it; the next opening starts from "Month" again.
        ASSERT_TRUE(panel->_buttonClose->Press());
        host.Step(2);
        EXPECT_TRUE(Panels().empty());
    }
}

// Covers both moments of a repeated press: during the load, when no panel exists yet to be found,
// and after the panel is up.
TEST_F(Calendar, PressingTheButtonWhileAPanelIsOpenOrComingOpensNoSecond) {
    BootMonth(7);
    engine::Button& button = MakeButton();
    // Twice before the template has even been read, then once with the panel up.
    ASSERT_TRUE(button.Press());
    ASSERT_TRUE(button.Press());
    ASSERT_TRUE(test::StepUntil(host, [&] { return !Panels().empty(); }));
    // The first panel alone ends the wait above, so a second one from the other press gets half a
    // second to arrive before counting.
    host.RunSeconds(0.5);
    ASSERT_EQ(Panels().size(), 1u);
    ASSERT_TRUE(button.Press());
    host.RunSeconds(0.5);
    EXPECT_EQ(Panels().size(), 1u);
}

}  // namespace
