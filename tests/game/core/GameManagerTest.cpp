// GameManager on the virtual clock: the polls against a booted engine's parameters, the
// stamina clock through spending, refills and absences, and the two notifications.
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/services/ScriptedLocalNotifications.h"
#include "platform/services/Services.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;
using Others::GameManager;
using scenario::ParamDeclaration;
using scenario::ParamFile;
using scenario::ParamValue;
using Strings = std::vector<std::string>;
using Ints = std::vector<int32_t>;

const std::string kNever = DateTime::MinValue().ToString();

DateTime At(int hour, int minute, int second = 0) {
    return DateTime::FromParts(2026, 12, 23, hour, minute, second);
}

// Keeps the calls in order (cancel before schedule shows) and what is pending.
class RecordingNotifications final : public services::LocalNotifications {
public:
    Strings calls;
    services::ScriptedLocalNotifications pending;

    void Cancel(int id) override {
        calls.push_back("cancel " + std::to_string(id));
        pending.Cancel(id);
    }
    void Schedule(int id, std::string_view title, std::string_view text,
                  double delaySeconds) override {
        char minutes[32];
        std::snprintf(minutes, sizeof minutes, "%.2f", delaySeconds / 60.0);
        calls.push_back("schedule " + std::to_string(id) + " " + minutes);
        pending.Schedule(id, title, text, delaySeconds);
    }
    Strings Since(size_t from) const { return Strings(calls.begin() + from, calls.end()); }
};

class GameManagerTest : public ::testing::Test {
protected:
    ~GameManagerTest() override { subscriptions.clear(); }

    void CreateEngine() {
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
    }
    void BootEngine(int32_t stamina, const std::string& staminaTime, int32_t money = 0) {
        engine->Boot({test::StorySheet({{"*Start"}})},
                     test::Params({
                         {"Money", ParamValue(money), ParamFile::Default},
                         {"Stamina", ParamValue(stamina), ParamFile::System},
                         {"StaminaTime", ParamValue(staminaTime), ParamFile::System},
                         {"Weekly", ParamValue("MON"), ParamFile::Default},
                     }),
                     scenario::SettingSheets());
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
    }
    // The manager on its own object, its four properties recorded; its first frame runs.
    void AddGameManager() {
        gm = &host.GetWorld().CreateObject("GameManager").AddComponent<GameManager>();
        subscriptions.push_back(
            GameManager::MoneyProperty()->Subscribe([this](int32_t v) { moneySeen.push_back(v); }));
        subscriptions.push_back(GameManager::StaminaProperty()->Subscribe(
            [this](int32_t v) { staminaSeen.push_back(v); }));
        subscriptions.push_back(GameManager::WeeklyProperty()->Subscribe(
            [this](const std::string& v) { weeklySeen.push_back(v); }));
        subscriptions.push_back(GameManager::StaminaTimerProperty()->Subscribe(
            [this](const std::string& v) { timerSeen.push_back(v); }));
        host.Step();
    }
    void Start(int32_t stamina, const std::string& staminaTime) {
        CreateEngine();
        BootEngine(stamina, staminaTime);
        AddGameManager();
        host.RunSeconds(0.25);
    }
    std::string Stamp() const { return *engine->Params().GetString("StaminaTime"); }
    int32_t Stamina() const { return *engine->Params().GetInt("Stamina"); }
    std::string Timer() const { return GameManager::StaminaTimerProperty()->Value(); }
    // Seconds between notification `id` falling due and `at`; a large value when none.
    double DueOffset(int id, DateTime at) const {
        auto note = notes.pending.Pending(id);
        return note ? (note->dueAt - at).TotalSeconds() : 1e9;
    }

    engine::VirtualHost host{At(12, 0, 0)};
    engine::LogCapture log;
    RecordingNotifications notes;
    engine::Installed<services::LocalNotifications> notesInstalled{host.GetWorld(), notes};
    scenario::ScenarioEngine* engine = nullptr;
    GameManager* gm = nullptr;
    Ints moneySeen;
    Ints staminaSeen;
    Strings weeklySeen;
    Strings timerSeen;
    std::vector<rx::Subscription> subscriptions;
};

// Stamina 6, the scenario spends 2 at 12:00: the clock starts, refills at 12:30 and 13:00,
// and stops with its last text once the bar is full.
TEST_F(GameManagerTest, WorkedSequenceFromAFullBarBackToFull) {
    Start(6, kNever);
    EXPECT_EQ(staminaSeen, (Ints{-1, 6}));
    EXPECT_EQ(timerSeen, Strings{"MAX"});
    EXPECT_EQ(notes.calls, Strings{"cancel 100"}) << "a full bar schedules nothing";

    host.Wall().Set(At(12, 0, 0));
    engine->Params().SetInt("Stamina", 4);
    host.RunSeconds(0.12);
    EXPECT_EQ(staminaSeen, (Ints{-1, 6, 4}));
    EXPECT_EQ(Stamp(), "2026/12/23 12:00:00") << "spending from full starts the clock";
    EXPECT_EQ(notes.calls, (Strings{"cancel 100", "cancel 100", "schedule 100 60.00"}));
    EXPECT_NEAR(DueOffset(100, At(13, 0, 0)), 0.0, 0.3);
    EXPECT_EQ(Timer(), "あと29:59");

    host.Wall().Set(At(12, 29, 59));
    host.RunSeconds(1.2);
    EXPECT_EQ(Stamina(), 5);
    EXPECT_EQ(Stamp(), "2026/12/23 12:30:00");
    EXPECT_EQ(staminaSeen, (Ints{-1, 6, 4, 5}));
    EXPECT_EQ(Strings(timerSeen.end() - 3, timerSeen.end()),
              (Strings{"あと00:00", "あと30:00", "あと29:59"}));
    EXPECT_EQ(notes.Since(3), (Strings{"cancel 100", "schedule 100 30.00"}));
    EXPECT_NEAR(DueOffset(100, At(13, 0, 0)), 0.0, 0.3);

    host.Wall().Set(At(12, 59, 59));
    host.RunSeconds(1.2);
    EXPECT_EQ(Stamina(), 6);
    EXPECT_EQ(staminaSeen, (Ints{-1, 6, 4, 5, 6}));
    EXPECT_EQ(Stamp(), kNever);
    EXPECT_EQ(Timer(), "あと30:00") << "a refill landing on 6 leaves the timer's last text";
    EXPECT_EQ(notes.Since(5), Strings{"cancel 100"});
    EXPECT_FALSE(notes.pending.Pending(100));
}

// A game of its own at 12:00 (host, notifications, engine and manager), for a table whose
// cases each need a fresh start; the fixture's notifications come back with the next one.
struct FreshGame {
    engine::VirtualHost host{At(12, 0, 0)};
    RecordingNotifications notes;
    engine::Installed<services::LocalNotifications> installed{host.GetWorld(), notes};
    scenario::ScenarioEngine* engine = nullptr;

    FreshGame(int32_t stamina, const std::string& staminaTime) {
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        engine->Boot({test::StorySheet({{"*Start"}})},
                     test::Params({{"Stamina", ParamValue(stamina), ParamFile::System},
                                   {"StaminaTime", ParamValue(staminaTime), ParamFile::System}}),
                     scenario::SettingSheets());
        host.GetWorld().CreateObject("GameManager").AddComponent<GameManager>();
    }
};

// Away with 2 points: whole intervals are refilled at once, the rest of the absence is lost,
// and a refill beyond the bar fills it and stops the clock.
TEST_F(GameManagerTest, LongAbsenceRefillsWholeIntervals) {
    struct Case {
        double minutesAway;
        Ints stamina;
        std::string stamp;
        Strings timer;
        Strings calls;
    };
    const std::vector<Case> cases = {
        {75,
         {-1, 2, 4},
         "2026/12/23 12:00:00",
         {"MAX", "あと30:00", "あと29:59"},
         {"cancel 100", "schedule 100 120.00", "cancel 100", "schedule 100 60.00"}},
        {300, {-1, 2, 6}, kNever, {"MAX"}, {"cancel 100", "schedule 100 120.00", "cancel 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesAway);
        FreshGame game(2, At(12, 0, 0).AddMinutes(-c.minutesAway).ToString());
        Ints stamina;
        Strings timer;
        rx::Subscription s1 =
            GameManager::StaminaProperty()->Subscribe([&](int32_t v) { stamina.push_back(v); });
        rx::Subscription s2 = GameManager::StaminaTimerProperty()->Subscribe(
            [&](const std::string& v) { timer.push_back(v); });
        game.host.RunSeconds(0.5);
        EXPECT_EQ(stamina, c.stamina);
        EXPECT_EQ(*game.engine->Params().GetString("StaminaTime"), c.stamp);
        EXPECT_EQ(timer, c.timer);
        EXPECT_EQ(game.notes.calls, c.calls);
    }
}

// Spending while the clock runs leaves its start alone; the notification always counts from
// the change. Above 6 is published once and then corrected; below 0 is put back to 0 before
// it is published (an overspend is no debt the clock pays off first).
TEST_F(GameManagerTest, StaminaSideEffectFollowsEveryWriter) {
    Start(6, kNever);
    struct Step {
        DateTime at;
        int32_t write;
        Ints published;
        std::string stamp;
        Strings calls;
    };
    const std::vector<Step> steps = {
        {At(12, 0), 5, {5}, "2026/12/23 12:00:00", {"cancel 100", "schedule 100 30.00"}},
        {At(12, 10), 3, {3}, "2026/12/23 12:00:00", {"cancel 100", "schedule 100 90.00"}},
        {At(12, 20), 9, {9, 6}, kNever, {"cancel 100", "cancel 100"}},
        {At(12, 25), -1, {0}, "2026/12/23 12:25:00", {"cancel 100", "schedule 100 180.00"}},
        {At(12, 35), 2, {2}, "2026/12/23 12:25:00", {"cancel 100", "schedule 100 120.00"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.write);
        size_t seen = staminaSeen.size();
        size_t calls = notes.calls.size();
        host.Wall().Set(s.at);
        engine->Params().SetInt("Stamina", s.write);
        host.RunSeconds(0.3);
        EXPECT_EQ(Ints(staminaSeen.begin() + static_cast<long>(seen), staminaSeen.end()),
                  s.published);
        EXPECT_EQ(Stamp(), s.stamp);
        EXPECT_EQ(notes.Since(calls), s.calls);
    }
    EXPECT_EQ(Stamina(), 2);
}

// Stamina below the bar with no clock running starts the clock: a spend from 6 saved before
// the poll saw it (the app quit within 0.1 s), and a spend right after a correction from
// above 6. Either way the first point comes back 30 minutes later.
TEST_F(GameManagerTest, StaminaBelowTheBarWithTheClockStoppedStartsIt) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart with 4 and no clock" : "9, corrected, then a spend");
        FreshGame game(restart ? 4 : 6, kNever);
        scenario::ScenarioParams& params = game.engine->Params();
        game.host.RunSeconds(0.25);
        if (!restart) {
            params.SetInt("Stamina", 9);
            for (int i = 0; i < 12 && *params.GetInt("Stamina") == 9; ++i) game.host.Step();
            ASSERT_EQ(*params.GetInt("Stamina"), 6) << "the tick corrected 9";
            params.SetInt("Stamina", 4);  // before the next tick
        }
        game.host.RunSeconds(0.3);
        EXPECT_EQ(*params.GetString("StaminaTime"), "2026/12/23 12:00:00");
        ASSERT_TRUE(game.notes.pending.Pending(100));
        game.host.Wall().Set(At(12, 30, 1));
        game.host.RunSeconds(0.3);
        EXPECT_EQ(*params.GetInt("Stamina"), 5);
        EXPECT_EQ(GameManager::StaminaProperty()->Value(), 5);
    }
}

// A refill past the bar shows "MAX" itself: the timer was counting down before, so the text
// must change (the starting "MAX" does not count).
TEST_F(GameManagerTest, ARefillBeyondTheBarShowsMax) {
    Start(4, At(11, 50, 0).ToString());
    ASSERT_EQ(Timer(), "あと19:59");
    host.Wall().Set(At(13, 50, 0));  // four intervals on 4
    host.RunSeconds(0.3);
    EXPECT_EQ(Stamina(), 6);
    EXPECT_EQ(Stamp(), kNever);
    EXPECT_EQ(Timer(), "MAX");
    EXPECT_EQ(timerSeen.back(), "MAX");
}

// Seconds are truncated, not rounded: each case is looked at up to 0.12 s before its time.
TEST_F(GameManagerTest, TimerTextShowsTruncatedMinutesAndSeconds) {
    const DateTime clockStart = At(11, 50, 0);
    Start(4, clockStart.ToString());
    EXPECT_EQ(notes.calls, (Strings{"cancel 100", "schedule 100 60.00"}))
        << "60 minutes from now, not from the running interval's start";
    struct Case {
        double secondsLeft;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{20 * 60 + 0.9, "あと20:00"},
                                           {9 * 60 + 5.9, "あと09:05"},
                                           {30.9, "あと00:30"},
                                           {29 * 60 + 59.9, "あと29:59"}}) {
        host.Wall().Set(clockStart + GameManager::RecoveryTime -
                        TimeSpan::FromSeconds(c.secondsLeft));
        host.Step(7);
        EXPECT_EQ(Timer(), c.text) << c.secondsLeft << " s left";
    }
    EXPECT_EQ(Stamina(), 4);
}

TEST_F(GameManagerTest, WeekdayPublishesOnlyTheSevenTexts) {
    Start(6, kNever);
    for (const char* week : {"mon", "TUE", "XYZ", "TUE", "SUN", "THU"}) {
        engine->Params().SetString("Weekly", week);
        host.RunSeconds(0.15);
    }
    EXPECT_EQ(weeklySeen, (Strings{"", "MON", "TUE", "SUN", "THU"}));
    // The header picks its picture by this position.
    EXPECT_EQ(std::vector<std::string_view>(GameManager::StringWeeks.begin(),
                                            GameManager::StringWeeks.end()),
              (std::vector<std::string_view>{"SUN", "MON", "THU", "WED", "TUE", "FRI", "SAT"}));
}

TEST_F(GameManagerTest, PollsWaitForTheEngineToBoot) {
    CreateEngine();
    AddGameManager();
    host.RunSeconds(1);
    EXPECT_EQ(moneySeen, Ints{-1});
    EXPECT_EQ(staminaSeen, Ints{-1});
    EXPECT_EQ(weeklySeen, Strings{""});
    EXPECT_EQ(timerSeen, Strings{"MAX"});
    EXPECT_TRUE(notes.calls.empty());

    BootEngine(6, kNever, 1200);
    host.RunSeconds(0.15);
    engine->Params().SetInt("Money", 1500);
    host.RunSeconds(0.15);
    EXPECT_EQ(moneySeen, (Ints{-1, 1200, 1500}));
    EXPECT_EQ(staminaSeen, (Ints{-1, 6}));
    EXPECT_EQ(weeklySeen, (Strings{"", "MON"}));
}

TEST_F(GameManagerTest, TouchTurnsAutoModeOffInTheSameFrame) {
    Start(6, kNever);
    struct Case {
        bool autoMode;
        bool touch;
        bool autoAfter;
    };
    for (const Case& c :
         std::vector<Case>{{true, true, false}, {true, false, true}, {false, true, false}}) {
        engine->SetAutoMode(c.autoMode);
        host.GetWorld().GetInput().Feed(c.touch, {0, 0});
        host.Step();
        EXPECT_EQ(engine->IsAutoMode(), c.autoAfter) << c.autoMode << " " << c.touch;
        host.GetWorld().GetInput().Feed(false, {0, 0});
        host.Step();
    }
    // A finger kept down: auto mode switched on while it is held goes off again at once.
    host.GetWorld().GetInput().Feed(true, {0, 0});
    host.Step(3);
    engine->SetAutoMode(true);
    host.GetWorld().GetInput().Feed(true, {0, 0});
    host.Step();
    EXPECT_FALSE(engine->IsAutoMode()) << "held, not only the frame it went down";
}

// Each id keeps one pending notification, due counted from the last call.
TEST_F(GameManagerTest, NotificationsReplaceTheirPendingOne) {
    AddGameManager();
    gm->NotificationRegister(90);
    host.Wall().Advance(TimeSpan::FromMinutes(10));
    gm->NotificationRegister(30);
    auto stamina = notes.pending.Pending(100);
    ASSERT_TRUE(stamina);
    EXPECT_NEAR(DueOffset(100, At(12, 40, 0)), 1.0 / 60, 0.01);
    EXPECT_EQ(stamina->title, "スタミナ回復");
    EXPECT_EQ(stamina->text, "スタミナが全回復しました！");

    GameManager::LoginBonusNotification();
    host.Wall().Advance(TimeSpan::FromHours(1));
    GameManager::LoginBonusNotification();
    auto bonus = notes.pending.Pending(101);
    ASSERT_TRUE(bonus);
    EXPECT_NEAR(DueOffset(101, At(22, 10, 0)), 1.0 / 60, 0.01);
    EXPECT_EQ(bonus->title, "ボーナスコイン");
    EXPECT_EQ(bonus->text, "ボーナスコインが限界値まで貯まりました！受け取りに行きましょう。");
    EXPECT_EQ(notes.calls,
              (Strings{"cancel 100", "schedule 100 90.00", "cancel 100", "schedule 100 30.00",
                       "cancel 101", "schedule 101 540.00", "cancel 101", "schedule 101 540.00"}));
}

// A stamp that does not parse (a hand-edited save) restarts the clock from now, or stops it
// on a full bar, with one error line; the polls go on.
TEST_F(GameManagerTest, UnreadableStaminaTimeIsRepairedOnce) {
    Start(4, "garbage");
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("'garbage'"));
    EXPECT_EQ(Stamp(), "2026/12/23 12:00:00");
    host.Wall().Set(At(12, 30, 1));
    host.RunSeconds(0.3);
    EXPECT_EQ(Stamina(), 5) << "the repaired clock still refills";
    EXPECT_EQ(staminaSeen.back(), 5);

    engine->Params().SetInt("Stamina", 6);
    host.RunSeconds(0.3);
    engine->Params().SetString("StaminaTime", "2026/13/45 25:00:00");
    host.RunSeconds(1);
    EXPECT_EQ(log.ErrorCount(), 2u);
    EXPECT_EQ(Stamp(), kNever) << "a full bar has no running clock";
    EXPECT_EQ(Timer(), "あと29:59") << "the stopped clock keeps its last text";
}

}  // namespace

// The side effect runs before the value is published: a screen that reads the parameters
// when it hears of a change finds the clock and the notification already in step.
TEST_F(GameManagerTest, SubscribersHearOfAChangeAfterItsSideEffect) {
    Start(6, kNever);
    Strings seenAtDelivery;
    subscriptions.push_back(GameManager::StaminaProperty()->Subscribe([&](int32_t v) {
        seenAtDelivery.push_back(std::to_string(v) + " stamina=" + std::to_string(Stamina()) +
                                 " stamp=" + Stamp() +
                                 " pending=" + (notes.pending.Pending(100) ? "yes" : "no"));
    }));
    seenAtDelivery.clear();  // the current value on subscribing

    host.Wall().Set(At(12, 0));
    engine->Params().SetInt("Stamina", 4);
    host.RunSeconds(0.15);
    engine->Params().SetInt("Stamina", 9);
    host.RunSeconds(0.25);
    EXPECT_EQ(seenAtDelivery, (Strings{
                                  "4 stamina=4 stamp=2026/12/23 12:00:00 pending=yes",
                                  "9 stamina=6 stamp=" + kNever + " pending=no",
                                  "6 stamina=6 stamp=" + kNever + " pending=no",
                              }));
}
