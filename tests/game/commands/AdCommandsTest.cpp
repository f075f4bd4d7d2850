// The three advert commands in a booted scenario with the shipped dialog templates, the
// game manager and a scripted ad client: where the story goes after each advert outcome and
// each answer, and that it never waits with nothing on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/commands/CustomCommandManager.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

using engine::DateTime;
using scenario::ParamFile;
using scenario::ParamValue;
using services::AdKind;
using services::AdOutcome;
using Strings = std::vector<std::string>;

const DateTime kNow = DateTime::FromParts(2026, 12, 23, 12, 0, 0);

class AdCommandsTest : public ::testing::Test {
protected:
    AdCommandsTest() {
        engine::World& world = host.GetWorld();
        ui = &world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        world.CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
        gm = &world.CreateObject("GameManager").AddComponent<Others::GameManager>();
        auto& ads = world.CreateObject("AdManager").AddComponent<Scripts::AdManager>();
        auto client = std::make_unique<services::ScriptedAdClient>();
        client_ = client.get();
        ads.SetClient(std::move(client));
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    }

    // The story: the command under *Start, then 'r' says where it went.
    void Play(const test::StoryRow& command, int stamina = 6,
              const std::string& videoStamp = DateTime::MinValue().ToString()) {
        PlayStory({{"*Start"}, command, {"Param", "r = 1"}, {"EndScenario"}}, stamina, videoStamp);
    }
    // `rows`, then the labels *Yes (r = 2), *No (r = 3) and *Elsewhere (a wait, then r = 4).
    void PlayStory(std::vector<test::StoryRow> rows, int stamina = 6,
                   const std::string& videoStamp = DateTime::MinValue().ToString()) {
        for (const test::StoryRow& row : std::vector<test::StoryRow>{{"*Yes"},
                                                                     {"Param", "r = 2"},
                                                                     {"EndScenario"},
                                                                     {"*No"},
                                                                     {"Param", "r = 3"},
                                                                     {"EndScenario"},
                                                                     {"*Elsewhere"},
                                                                     {"WaitCustom"},
                                                                     {"Param", "r = 4"},
                                                                     {"EndScenario"}})
            rows.push_back(row);
        engine->Boot(
            {test::StorySheet(rows)},
            test::Params({
                {"Stamina", ParamValue(stamina), ParamFile::System},
                {"StaminaTime", ParamValue(DateTime::MinValue().ToString()), ParamFile::System},
                {"StaminaRecoverVideoTime", ParamValue(videoStamp), ParamFile::System},
                {"r", ParamValue(0), ParamFile::Default},
            }),
            scenario::SettingSheets());
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
        ASSERT_TRUE(engine->StartGame("Start"));
        host.Step(3);
    }
    int Where() const { return engine->Params().GetInt("r").value_or(-1); }
    int Stamina() const { return engine->Params().GetInt("Stamina").value_or(-1); }

    Dialog* OpenDialog() const {
        engine::SceneObject& parent = ui ? ui->Transform() : engine->Owner();
        for (const auto& child : parent.Children())
            if (auto* d = child->GetComponent<Dialog>(); d && !child->IsDestroying()) return d;
        return nullptr;
    }
    // The open dialog's title, after waiting for the first template load; "" for none.
    std::string DialogTitle() {
        test::StepUntil(host, [this] { return OpenDialog() != nullptr; });
        Dialog* d = OpenDialog();
        return d ? d->ShownSetting().Title.value_or("(none)") : "";
    }
    void Press(bool yes) {
        Dialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        DialogButton* button = yes ? d->_btnYes.Get() : d->_btnNo.Get();
        ASSERT_TRUE(button && button->Button()->Press());
        host.Step(3);
    }
    Strings Events() const {
        Strings out;
        for (const auto& e : events.Events()) {
            auto it = e.parameters.find("RewardVideo");
            out.push_back(e.name + ":" + (it == e.parameters.end() ? "" : it->second));
        }
        return out;
    }

    engine::VirtualHost host{kNow};
    engine::LogCapture log;
    test::GameTypes types;
    engine::Resources resources{std::filesystem::path(NOVEL_SOURCE_DIR) / "data/templates",
                                host.GetWorld(), types.registry};
    services::ScriptedAnalytics events;
    services::ScriptedAdOutcomes outcomes;
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};
    engine::Installed<services::ScriptedAdOutcomes> outcomesInstalled{host.GetWorld(), outcomes};
    services::ScriptedAdClient* client_ = nullptr;
    scenario::ScenarioUi* ui = nullptr;
    Others::GameManager* gm = nullptr;
    scenario::ScenarioEngine* engine = nullptr;
};

TEST_F(AdCommandsTest, CheckStaminaPassesWithEnoughAndStopsShort) {
    struct Case {
        std::string need;
        int stamina;
        int where;
    };
    for (const Case& c : std::vector<Case>{{"", 0, 1}, {"0", 0, 1}, {"3", 3, 1}, {"4", 3, 0}}) {
        SCOPED_TRACE(c.need + " with " + std::to_string(c.stamina));
        Play({"CheckStamina", c.need, "", "*No"}, c.stamina);
        EXPECT_EQ(Where(), c.where);
        if (c.where == 0) {
            EXPECT_EQ(DialogTitle(), "スタミナ回復");
        }
    }
}

TEST_F(AdCommandsTest, CheckStaminaAfterTodaysVideoOnlyTellsAndCloseGivesUp) {
    Play({"CheckStamina", "2", "", "*No"}, 1,
         DateTime::FromParts(2026, 12, 23, 0, 0, 5).ToString());
    EXPECT_EQ(DialogTitle(), "スタミナが足りません");
    EXPECT_EQ(OpenDialog()->_btnYes->Owner().ActiveSelf(), false);
    EXPECT_EQ(Where(), 0);
    Press(false);
    EXPECT_EQ(Where(), 3);
}

TEST_F(AdCommandsTest, CheckStaminaRewardedVideoRefillsAndGoesOnWithoutCheckingAgain) {
    Play({"CheckStamina", "6", "", "*No"}, 1);
    EXPECT_EQ(DialogTitle(), "スタミナ回復");
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
    Press(true);
    EXPECT_EQ(Stamina(), 5);
    EXPECT_EQ(Where(), 1);
    EXPECT_EQ(Events(), Strings{"Ad:StaminaRecovery"});
    EXPECT_TRUE(Others::GameManager::RecoveryVideoWatchedToday());
}

// Offline: the network dialog, its Close, and the offer again; an early close brings the
// offer straight back. The story stays at the row throughout and no reward is paid.
TEST_F(AdCommandsTest, CheckStaminaOfferComesBackAfterAFailedOrUnfinishedVideo) {
    Play({"CheckStamina", "2", "", "*No"}, 1);
    ASSERT_EQ(DialogTitle(), "スタミナ回復");
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Offline);
    Press(true);
    EXPECT_EQ(DialogTitle(), "広告エラー");
    EXPECT_EQ(OpenDialog()->ShownSetting().Message, "電波状況をお確かめください");
    Press(false);
    EXPECT_EQ(DialogTitle(), "スタミナ回復");

    outcomes.Queue(AdKind::Rewarded, AdOutcome::EarlyClose);
    Press(true);
    EXPECT_EQ(DialogTitle(), "スタミナ回復");
    EXPECT_EQ(Where(), 0);
    EXPECT_EQ(Stamina(), 1);
    EXPECT_TRUE(Events().empty());
    Press(false);
    EXPECT_EQ(Where(), 3);
}

// A save below a check, loaded when the stamina it needs is gone (spent after the save, in
// the same run): a save above the spend runs the check again before the story reads on, so the
// spend can never take the stamina under 0; a save below the spend was paid for and reads on.
TEST_F(AdCommandsTest, ALoadedGameReadsOnOnlyPastACheckItPassedItself) {
    struct Case {
        const char* what;
        bool savedAfterTheSpend;
        int staminaAtLoad;
        bool watchVideo;  // on the offer; else Close
        int where;
        int stamina;
    };
    const Case cases[] = {
        {"before the spend, given up", false, 0, false, 3, 0},
        {"before the spend, the video watched", false, 0, true, 1, 1},
        {"after the spend, no check", true, 0, false, 1, 0},
        {"before the spend, enough again", false, 6, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayStory({{"*Start"},
                   {"CheckStamina", "3", "", "*No"},
                   {"Param", "r = 5"},
                   {"Wait", "1"},
                   {"Param", "Stamina = Stamina - 3"},
                   {"Wait", "1"},
                   {"Param", "r = 1"},
                   {"EndScenario"}},
                  3);
        ASSERT_EQ(Where(), 5);
        if (c.savedAfterTheSpend) host.Step(65);
        const scenario::ScenarioPlace saved = engine->CurrentPlace();
        host.Step(130);
        ASSERT_EQ(Where(), 1);
        ASSERT_EQ(Stamina(), 0);

        engine->Params().SetInt("Stamina", c.staminaAtLoad);
        engine->Params().SetInt("r", 5);  // as the save has it
        ASSERT_TRUE(engine->ResumeAt(saved));
        host.Step(3);
        if (c.staminaAtLoad < 3 && !c.savedAfterTheSpend) {
            ASSERT_EQ(DialogTitle(), "スタミナ回復");
            if (c.watchVideo) outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
            Press(c.watchVideo);
        }
        host.Step(130);
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(Stamina(), c.stamina);
        EXPECT_EQ(OpenDialog(), nullptr);
        engine->Clear();
        engine->Params().SetString("StaminaRecoverVideoTime", DateTime::MinValue().ToString());
    }
}

TEST_F(AdCommandsTest, ShowRewardVideoBranchesOnEveryOutcome) {
    struct Case {
        AdOutcome outcome;
        std::string dialog;  // the error dialog's message; "" for none
        int where;
        Strings events;
    };
    const std::vector<Case> cases = {
        {AdOutcome::Reward, "", 2, {"Ad:Gacha"}},
        {AdOutcome::NotLoaded, "広告準備中です\nもう一度お試しください", 3, {}},
        {AdOutcome::Failed, "広告準備中です\nもう一度お試しください", 3, {}},
        {AdOutcome::Offline, "電波状況をお確かめください", 3, {}},
        {AdOutcome::EarlyClose, "", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(services::ScriptedAdOutcomes::Name(c.outcome)));
        events = services::ScriptedAnalytics();
        outcomes.Queue(AdKind::Rewarded, c.outcome);
        Play({"ShowRewardVideo", "Gacha", "*Yes", "*No"});
        if (!c.dialog.empty()) {
            EXPECT_EQ(DialogTitle(), "広告エラー");
            EXPECT_EQ(OpenDialog()->ShownSetting().Message, c.dialog);
            EXPECT_EQ(Where(), 0) << "no jump before Close";
            Press(false);
        }
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(Events(), c.events);
    }
}

TEST_F(AdCommandsTest, AdTagsDefaultWhenTheRowHasNone) {
    Play({"ShowRewardVideo", "", "*Yes", "*No"});
    Play({"ShowInterstitial"});
    EXPECT_EQ(Events(), (Strings{"Ad:Default", "Ad:Default"}));
}

TEST_F(AdCommandsTest, ShowInterstitialGoesOnWhateverHappenedAndLogsOnlyAShownAdvert) {
    for (AdOutcome outcome : {AdOutcome::Shown, AdOutcome::NotLoaded, AdOutcome::Failed}) {
        SCOPED_TRACE(std::string(services::ScriptedAdOutcomes::Name(outcome)));
        events = services::ScriptedAnalytics();
        outcomes.Queue(AdKind::Interstitial, outcome);
        Play({"ShowInterstitial", "Chapter"});
        EXPECT_EQ(Where(), 1);
        EXPECT_EQ(OpenDialog(), nullptr);
        EXPECT_EQ(Events(), outcome == AdOutcome::Shown ? Strings{"Ad:Chapter"} : Strings{});
    }
}

// An advert that never answers holds the story at its row, and nothing else.
TEST_F(AdCommandsTest, AnAdvertThatNeverAnswersHoldsOnlyTheStory) {
    client_->SetDelivery({.callbacks = services::ScriptedAdClient::Callbacks::Never});
    Play({"ShowRewardVideo", "Gacha", "*Yes", "*No"}, 3);
    engine->Params().SetInt("Stamina", 2);
    host.RunSeconds(1.0);
    EXPECT_EQ(Where(), 0);
    EXPECT_EQ(Others::GameManager::StaminaProperty()->Value(), 2) << "the polls keep running";
}

}  // namespace

namespace {

// The network's callbacks in any order, late, twice or from another thread: the story takes
// one branch and a reward is paid once.
TEST_F(AdCommandsTest, ShowRewardVideoSettlesOnceWhateverTheCallbacksDo) {
    using Callbacks = services::ScriptedAdClient::Callbacks;
    struct Case {
        const char* what;
        services::ScriptedAdClient::Delivery delivery;
        int where;
        Strings events;
    };
    const std::vector<Case> cases = {
        {"reward then close, late", {.frames = 3}, 2, {"Ad:Gacha"}},
        {"reward twice", {.callbacks = Callbacks::RewardTwice}, 2, {"Ad:Gacha"}},
        {"close before the reward", {.callbacks = Callbacks::CloseThenReward}, 3, {}},
        {"from another thread", {.frames = 1, .otherThread = true}, 2, {"Ad:Gacha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events = services::ScriptedAnalytics();
        client_->SetDelivery(c.delivery);
        Play({"ShowRewardVideo", "Gacha", "*Yes", "*No"});
        for (int i = 0; i < 10 && Where() == 0; ++i) {
            client_->WaitForDeliveries();
            host.Step();
        }
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(Events(), c.events);
    }
}

}  // namespace

namespace {

// A row of a story and whether the player answers its dialog with Close first.
struct RowCase {
    const char* what;
    test::StoryRow command;
    bool pressClose;
};

// A branch whose first row waits again must not be let through by the trigger that ended the
// wait it came from: the give-up of a check, and a reward, each into a failing check.
TEST_F(AdCommandsTest, AJumpOutOfAWaitLeavesNoTriggerForTheBranchsFirstWait) {
    const std::vector<RowCase> cases = {
        {"Close on a check", {"CheckStamina", "2", "", "*Again"}, true},
        {"a reward", {"ShowRewardVideo", "Gacha", "*Again", "*No"}, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayStory({{"*Start"},
                   c.command,
                   {"Param", "r = 1"},
                   {"EndScenario"},
                   {"*Again"},
                   {"CheckStamina", "2", "", "*No"},
                   {"Param", "r = 5"},
                   {"EndScenario"}},
                  1);
        if (c.pressClose) {
            ASSERT_EQ(DialogTitle(), "スタミナ回復");
            Press(false);
        }
        EXPECT_EQ(Where(), 0) << "the second check holds the story";
        EXPECT_EQ(DialogTitle(), "スタミナ回復");
        Press(false);
        EXPECT_EQ(Where(), 3);
    }
}

// Once the story has left the row's wait (a jump, a new game), its late result neither ends
// the wait the story is in now nor jumps from it.
TEST_F(AdCommandsTest, AResultAfterTheStoryLeftTheRowDoesNothing) {
    struct Case {
        const char* what;
        test::StoryRow command;
        bool newGame;
    };
    const std::vector<Case> cases = {
        {"interstitial closing after a jump", {"ShowInterstitial", "Chapter"}, false},
        {"reward after a jump", {"ShowRewardVideo", "Gacha", "*Yes", "*No"}, false},
        {"reward after a new game", {"ShowRewardVideo", "Gacha", "*Yes", "*No"}, true},
        {"Close after a jump", {"CheckStamina", "2", "", "*No"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client_->SetDelivery({.frames = 10});
        Play(c.command, 1);
        const bool check = c.command.front() == "CheckStamina";
        if (check) {
            ASSERT_EQ(DialogTitle(), "スタミナ回復");
        }
        ASSERT_EQ(Where(), 0);
        if (c.newGame) {
            ASSERT_TRUE(engine->StartGame("Elsewhere"));
        } else {
            ASSERT_TRUE(engine->JumpToLabel("Elsewhere"));
        }
        host.Step();
        if (check) {
            Press(false);
        }
        host.Step(20);
        EXPECT_EQ(Where(), 0) << "still at *Elsewhere's wait";
        engine->SetCustomInputTrigger();
        host.Step();
        EXPECT_EQ(Where(), 4);
        client_->SetDelivery({});
    }
}

// A row whose label is missing never plays the part it guards: the scenario ends instead,
// with the row named.
TEST_F(AdCommandsTest, AMissingLabelEndsTheScenarioRatherThanGoOnPastTheRow) {
    const std::vector<RowCase> cases = {
        {"Close on a check without Arg3", {"CheckStamina", "2"}, true},
        {"a reward without a yes label", {"ShowRewardVideo", "Gacha", "", "*No"}, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
        Play(c.command, 1);
        if (c.pressClose) {
            ASSERT_EQ(DialogTitle(), "スタミナ回復");
            Press(false);
        }
        host.Step(3);
        EXPECT_EQ(Where(), 0);
        EXPECT_TRUE(engine->IsEnded());
        EXPECT_TRUE(log.Contains("sheets/story.csv:3: no label to go to; the scenario ends here"))
            << testing::PrintToString(log.Errors());
    }
}

// Without a game manager there is no video to offer; without a ScenarioUi the advert error
// dialog opens on the engine's object. The story never waits with nothing on screen.
TEST_F(AdCommandsTest, CheckStaminaWithoutTheManagerOrTheUiStillShowsWhatHappens) {
    host.GetWorld().Destroy(ui->Owner());
    ui = nullptr;
    host.Step();
    Play({"CheckStamina", "2", "", "*No"}, 1);
    ASSERT_EQ(DialogTitle(), "スタミナ回復");
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Offline);
    Press(true);
    EXPECT_EQ(DialogTitle(), "広告エラー");
    Press(false);
    EXPECT_EQ(DialogTitle(), "スタミナ回復");
    Press(false);
    EXPECT_EQ(Where(), 3);

    host.GetWorld().Destroy(gm->Owner());
    host.Step();
    Play({"CheckStamina", "2", "", "*No"}, 1);
    EXPECT_EQ(DialogTitle(), "スタミナが足りません");
    Press(false);
    EXPECT_EQ(Where(), 3);
}

// The story waits at the row while the advert is up, and goes on when it closes.
TEST_F(AdCommandsTest, ShowInterstitialHoldsTheStoryWhileTheAdvertIsUp) {
    client_->SetDelivery({.frames = 10});
    Play({"ShowInterstitial", "Chapter"});
    EXPECT_EQ(Where(), 0);
    host.Step(10);
    EXPECT_EQ(Where(), 1);
}

// Checks, adverts and recovery videos over a long session: the engine's and the manager's
// lifetime bags keep only what is still live.
TEST_F(AdCommandsTest, LifetimeBagsStayFlatOverALongSession) {
    PlayStory({{"*Start"},
               {"CheckStamina", "0", "", "*No"},
               {"ShowInterstitial", "Chapter"},
               {"ShowRewardVideo", "Gacha", "*Start", "*Start"}},
              0);
    const size_t engineBag = engine->Disposables().Count();
    const size_t managerBag = gm->Disposables().Count();
    int rounds = 0;
    rx::Subscription counter =
        engine->OnJump().Subscribe([&rounds](const std::string&) { ++rounds; });
    while (rounds < 10000) {
        Others::GameManager::ShowRecoveryVideo();
        host.Step();
    }
    const Strings seen = Events();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ad:Gacha"), 10000) << "every round ran";
    EXPECT_LE(engine->Disposables().Count(), 2 * engineBag + 16);
    EXPECT_LE(gm->Disposables().Count(), 2 * managerBag + 16);
}

}  // namespace
