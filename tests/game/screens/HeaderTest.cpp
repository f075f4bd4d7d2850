// The shipped header bar against a booted engine and GameManager on the virtual clock: the
// coin cap (written back only while the bar is shown), the stamina icons, the weekday picture
// by its place in StringWeeks, and which recovery offer the button makes.
#include "game/screens/Header.h"

#include <memory>
#include <string>
#include <vector>

#include "game/screens/ScreenWorld.h"

namespace {

using engine::DateTime;
using scenario::ParamFile;
using scenario::ParamValue;
using Type = Dialog::Setting::Type;

// The earliest date stands for "never": as a video stamp it means that no recovery video was
// watched.
const std::string kNever = DateTime::MinValue().ToString();

// Start boots the engine before it places the header, so the bar first runs with real values. The
// header pointer is null until Start, or the test itself, has set it, and MoneyText and
// PressRecovery rely on it.
class HeaderTest : public test::ScreenWorld {
protected:
    // The engine booted with these values, then the shipped header under the UI root.
    void Start(int32_t money, int32_t stamina, const std::string& videoStamp = kNever,
               const std::string& weekly = "MON", int32_t day = 1) {
        // The coins, weekday and day are declared in the Default file and the stamina values in
        // System.
        Boot({
            {"Money", ParamValue(money), ParamFile::Default},
            {"Stamina", ParamValue(stamina), ParamFile::System},
            {"StaminaTime", ParamValue(kNever), ParamFile::System},
            {"StaminaRecoverVideoTime", ParamValue(videoStamp), ParamFile::System},
            {"Weekly", ParamValue(weekly), ParamFile::Default},
            {"Day", ParamValue(day), ParamFile::Default},
        });
        engine::SceneObject* made = Place("Prefabs/Header");
        ASSERT_NE(made, nullptr);
        header = made->GetComponent<Header>();
        ASSERT_NE(header, nullptr);
        host.RunSeconds(0.3);  // the manager's polls publish, the header shows them
    }
    std::string MoneyText() const { return header->_textMoney->Text(); }
    bool PressRecovery() { return header->_buttonRecovery->Press(); }

    Header* header = nullptr;
};

TEST_F(HeaderTest, CoinsShowGroupedWithZeroEmptyAndTheCapWrittenBack) {
    Start(0, 6);
    struct Case {
        int32_t money;
        std::string shown;
        int32_t stored;
    };
    // 999999 is the largest amount left alone and 1000000 the first to be cut, both in the text
    // and in the stored parameter. The closing 7 shows that the bar comes back down from the cap.
    const std::vector<Case> cases = {
        {0, "", 0},
        {1234, "1,234", 1234},
        {999999, "999,999", 999999},
        {1000000, "999,999", 999999},
        {7, "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        Params().SetInt("Money", c.money);
        host.RunSeconds(0.3);
        EXPECT_EQ(MoneyText(), c.shown);
        EXPECT_EQ(Params().GetInt("Money"), c.stored);
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(HeaderTest, TheCapWaitsWhileTheBarIsHiddenAndLandsWhenItShows) {
    Start(10, 6);
    ui->SetHeaderVisible(false);
    host.Step();
    EXPECT_FALSE(header->Owner().ActiveSelf());
    Params().SetInt("Money", 1500000);
    // Longer than the 0.3 s that is enough for the cap when the bar is visible, so an unchanged
    // amount is not just a late one.
    host.RunSeconds(0.5);
    EXPECT_EQ(Params().GetInt("Money"), 1500000) << "capped with no header on screen";

    ui->SetHeaderVisible(true);
    // A single step after showing must be enough to write the cap back; the text gets its usual
    // 0.3 s further down.
    host.Step();
    EXPECT_TRUE(header->Owner().ActiveSelf());
    EXPECT_EQ(Params().GetInt("Money"), 999999);
    host.RunSeconds(0.3);
    EXPECT_EQ(MoneyText(), "999,999");
}

TEST_F(HeaderTest, StaminaColoursTheIconsUpToTheValueAndFullReadsMax) {
    Start(0, 6);
    ASSERT_EQ(header->_imagesStaminaIcon.size(), 6u);
    struct Case {
        int32_t stamina;
        int white;
        bool max;
    };
    // The values go down, up and down again, so icons have to switch both ways. From a full bar, 4
    // turns off the last two, 0 the rest, 6 lights them all and 1 leaves only the first.
    for (const Case& c :
         std::vector<Case>{{4, 4, false}, {0, 0, false}, {6, 6, true}, {1, 1, false}}) {
        SCOPED_TRACE(c.stamina);
        Params().SetInt("Stamina", c.stamina);
        host.RunSeconds(0.3);
        // Icons light from index 0 up to the value: with stamina 4, icons 0 to 3 have IconOn, and
        // 4 and 5 have IconOff.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(header->_imagesStaminaIcon[i]->GetColor(),
                      static_cast<int>(i) < c.white ? Header::IconOn : Header::IconOff)
                << "icon " << i;
        // Only "MAX" or not is compared. Below full the exact text is left open and printed if the
        // check fails.
        EXPECT_EQ(header->_textStaminaTime->Text() == "MAX", c.max)
            << header->_textStaminaTime->Text();
    }
}

TEST_F(HeaderTest, TheWeekdayPictureFollowsItsPlaceInStringWeeks) {
    Start(0, 6, kNever, "MON", 3);
    const std::vector<std::shared_ptr<const engine::Sprite>>& weeks = header->_spriteWeeks;
    ASSERT_EQ(weeks.size(), 7u);
    // An unknown name is expected to give null, so a sprite that failed to load would be mistaken
    // for that answer.
    for (const auto& sprite : weeks) ASSERT_NE(sprite, nullptr);
    // The list's order, not the calendar's: THU third, TUE fifth.
    const std::vector<std::pair<std::string, int>> cases = {
        {"SUN", 0}, {"MON", 1}, {"THU", 2},  {"WED", 3}, {"TUE", 4},
        {"FRI", 5}, {"SAT", 6}, {"mon", -1}, {"", -1},   {"THURSDAY", -1},
    };
    for (const auto& [week, at] : cases) {
        SCOPED_TRACE(week);
        // The lookup is exact: lower case, an empty string and the full English name all give
        // null. The -1 is tested first, so it never becomes an index.
        EXPECT_EQ(header->SpriteWeek(week), at < 0 ? nullptr : weeks[static_cast<size_t>(at)]);
    }

    EXPECT_EQ(header->_imageWeekly->GetSprite(), weeks[1]);
    EXPECT_EQ(header->_textDay->Text(), "3");
    Params().SetInt("Day", 4);
    Params().SetString("Weekly", "TUE");
    host.RunSeconds(0.3);
    // TUE is at index 4 of the list; counting calendar days from Sunday would have picked 2.
    EXPECT_EQ(header->_imageWeekly->GetSprite(), weeks[4]);
    EXPECT_EQ(header->_textDay->Text(), "4");
}

// Before the engine boots the manager holds -1, -1, "" and "MAX": none of it is news to show.
TEST_F(HeaderTest, TheManagersStartingValuesLeaveTheBarAsAuthored) {
    engine::SceneObject* made = Place("Prefabs/Header");
    ASSERT_NE(made, nullptr);
    header = made->GetComponent<Header>();
    // Kept for comparison, as the template's own picture must survive the steps before the boot.
    const auto authored = header->_imageWeekly->GetSprite();
    ASSERT_NE(authored, nullptr);
    host.Step(3);
    EXPECT_EQ(MoneyText(), "");
    // A stamina of -1 taken at face value would turn every icon off, since no index lies below it.
    for (const auto& icon : header->_imagesStaminaIcon) EXPECT_EQ(icon->GetColor(), Header::IconOn);
    EXPECT_EQ(header->_textDay->Text(), "1");
    EXPECT_EQ(header->_imageWeekly->GetSprite(), authored);

    // Here the header exists before the boot, the reverse of Start, and must still pick up the
    // first real values.
    Boot({
        {"Money", ParamValue(250), ParamFile::Default},
        {"Stamina", ParamValue(2), ParamFile::System},
        {"StaminaTime", ParamValue(kNever), ParamFile::System},
        {"Weekly", ParamValue("SAT"), ParamFile::Default},
        {"Day", ParamValue(12), ParamFile::Default},
    });
    host.RunSeconds(0.3);
    EXPECT_EQ(MoneyText(), "250");
    // With stamina 2, index 2 is the first icon that is off.
    EXPECT_EQ(header->_imagesStaminaIcon[2]->GetColor(), Header::IconOff);
    EXPECT_EQ(header->_textDay->Text(), "12");
    EXPECT_EQ(header->_imageWeekly->GetSprite(), header->_spriteWeeks[6]);
}

TEST_F(HeaderTest, TheRecoveryButtonOffersWhatTheBarAndTodaysVideoAllow) {
    const std::string today = DateTime::FromParts(2026, 12, 23, 8, 0, 0).ToString();
    // The virtual clock starts at noon, so this stamp is only about twelve hours old. It still
    // counts as yesterday, because the calendar date decides and not the elapsed time.
    const std::string yesterday = DateTime::FromParts(2026, 12, 22, 23, 59, 0).ToString();
    struct Case {
        const char* what;
        int32_t stamina;
        std::string stamp;
        Type offer;
    };
    // A full bar decides before the stamp is looked at, so both full cases get the same offer. The
    // stamp matters only when stamina is short.
    const std::vector<Case> cases = {
        {"full, never watched", 6, kNever, Type::StaminaMax},
        {"full, watched today", 6, today, Type::StaminaMax},
        {"short, watched today", 2, today, Type::StaminaRecovered},
        {"short, watched yesterday", 2, yesterday, Type::StaminaRecover},
        {"empty, never watched", 0, kNever, Type::StaminaRecover},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine and the header are set up once; later cases only overwrite the two
        // parameters. The last case depends on that, because the video before it has raised the
        // stamina and left a stamp of today.
        if (first) {
            Start(0, c.stamina, c.stamp);
            first = false;
        } else {
            Params().SetInt("Stamina", c.stamina);
            Params().SetString("StaminaRecoverVideoTime", c.stamp);
            host.RunSeconds(0.3);
        }
        // No step runs between the two presses, and still just one dialog may come of them.
        ASSERT_TRUE(PressRecovery());
        ASSERT_TRUE(PressRecovery()) << "the second press reaches the button";
        Dialog* d = AwaitDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(OpenDialogs(), 1u) << "two presses, one offer";
        EXPECT_EQ(d->ShownSetting().Title, Dialog::Setting(c.offer).Title);
        // Every offer closes with its No; only StaminaRecover's Yes plays the video.
        const bool video = c.offer == Type::StaminaRecover;
        DialogButton* button = video ? d->_btnYes.Get() : d->_btnNo.Get();
        // The chosen button is checked for null before it is pressed, so a dialog without it fails
        // the test instead of crashing it.
        ASSERT_TRUE(button && button->Button()->Press());
        host.RunSeconds(0.3);
        EXPECT_EQ(OpenDialogs(), 0u);
        if (video) {
            // The reward is added to what the case began with, so the empty bar ends at exactly
            // RecoverStamina.
            EXPECT_EQ(Params().GetInt("Stamina"), c.stamina + Others::GameManager::RecoverStamina);
            EXPECT_TRUE(Others::GameManager::RecoveryVideoWatchedToday());
        } else {
            EXPECT_EQ(Params().GetInt("Stamina"), c.stamina);
        }
    }
    // Two of the five cases play the video, and each leaves one event; the other offers record
    // nothing.
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].parameters.at("RewardVideo"), "StaminaRecovery");
}

}  // namespace
