// AdManager's start and resume, and the stamina recovery video through it.
#include "game/core/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/services/DesktopAdClient.h"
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
using services::ScriptedAdClient;

// Holds a world with scripted ad outcomes and recorded analytics, both installed before a test
// adds a manager. Tests queue an outcome, make a request through the manager and read back what
// the client and the event list saw.
class AdManagerTest : public ::testing::Test {
protected:
    // Adds a manager with one of three clients: `own` if given, else a scripted one kept in
    // client_, else none, which leaves the manager to ask the world's factory. Only the scripted
    // path sets client_. The returned reference is good until the manager's owner is destroyed.
    Scripts::AdManager& AddManager(bool canShowInterstitial, bool preset = true,
                                   std::unique_ptr<services::AdClient> own = nullptr) {
        auto& manager = host.GetWorld().CreateObject("Ads").AddComponent<Scripts::AdManager>();
        manager.CanShowInterstital = canShowInterstitial;
        if (own) {
            manager.SetClient(std::move(own));
        } else if (preset) {
            auto client = std::make_unique<ScriptedAdClient>();
            // The raw pointer is taken before the move; the manager owns the client, so client_
            // must not be used once that manager is gone.
            client_ = client.get();
            manager.SetClient(std::move(client));
        }
        // The first frame starts the component, so the flag and the client have to be set before
        // this step.
        host.Step();
        return manager;
    }

    // One minute before midnight, so a test can cross into the next day with a small change of the
    // clock.
    engine::VirtualHost host{DateTime::FromParts(2026, 12, 23, 23, 59, 0)};
    engine::LogCapture log;
    services::ScriptedAdOutcomes outcomes;
    services::ScriptedAnalytics events;
    engine::Installed<services::ScriptedAdOutcomes> outcomesInstalled{host.GetWorld(), outcomes};
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};
    ScriptedAdClient* client_ = nullptr;
};

TEST_F(AdManagerTest, StartShowsTheBannerOfTheHostsClientWhenNoneIsPreset) {
    ScriptedAdClient* made = nullptr;
    // The factory notes each client it makes in `made`, which shows both that it was asked and
    // which client the manager received.
    engine::Installed<services::AdClientFactory> factory(
        host.GetWorld(),
        std::make_unique<services::AdClientFactory>(services::AdClientFactory{[&made] {
            auto client = std::make_unique<ScriptedAdClient>();
            made = client.get();
            return client;
        }}));
    Scripts::AdManager& manager = AddManager(false, /*preset=*/false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager.Client(), made);
    EXPECT_EQ(made->BannersShown(), 1u);

    // A preset client is kept and the factory not asked again.
    made = nullptr;
    // `made` was cleared first, so another call to the factory would show as a non-null pointer.
    // `manager` is not to be used after this line.
    host.GetWorld().Destroy(manager.Owner());
    host.Step();
    AddManager(false);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(client_->BannersShown(), 1u);
}

TEST_F(AdManagerTest, ResumingShowsAnInterstitialOnlyWhenAllowedAndLogsNothing) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // A new host for each case keeps one manager's pause and resume from reaching the other.
        // The event list is shared, so it has to stay empty across both cases.
        engine::VirtualHost caseHost;
        engine::Installed<services::Analytics> caseEvents(caseHost.GetWorld(), events);
        auto& manager = caseHost.GetWorld().CreateObject("Ads").AddComponent<Scripts::AdManager>();
        manager.CanShowInterstital = allowed;
        auto client = std::make_unique<ScriptedAdClient>();
        ScriptedAdClient* ads = client.get();
        manager.SetClient(std::move(client));
        caseHost.Step();
        // Pausing and resuming are checked apart: going to the background must not request an ad,
        // and only the return may.
        caseHost.GetWorld().SetApplicationPause(true);
        EXPECT_EQ(ads->Requests(AdKind::Interstitial), 0u) << "going to the background";
        caseHost.GetWorld().SetApplicationPause(false);
        caseHost.Step(2);
        EXPECT_EQ(ads->Requests(AdKind::Interstitial), allowed ? 1u : 0u);
        EXPECT_TRUE(events.Events().empty());
    }
}

// Adds a booted scenario engine holding the stamina parameters and a GameManager, whose static
// functions the tests call.
class RecoveryVideoTest : public AdManagerTest {
protected:
    // Engine and GameManager are placed before AddManager, whose step then starts them together. A
    // null `client` falls back to the scripted one; a test that passes its own leaves client_
    // unset.
    void Boot(int stamina, const std::string& videoStamp = DateTime::MinValue().ToString(),
              std::unique_ptr<services::AdClient> client = nullptr) {
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        engine->Boot(
            {test::StorySheet({{"*Start"}})},
            test::Params({
                {"Stamina", ParamValue(stamina), ParamFile::System},
                {"StaminaTime", ParamValue(DateTime::MinValue().ToString()), ParamFile::System},
                {"StaminaRecoverVideoTime", ParamValue(videoStamp), ParamFile::System},
            }),
            scenario::SettingSheets());
        // A failed ASSERT returns from Boot only, so the calling test would carry on without the
        // two managers.
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
        host.GetWorld().CreateObject("GameManager").AddComponent<Others::GameManager>();
        AddManager(false, true, std::move(client));
    }
    // -1 marks a missing or non-integer parameter and cannot be mistaken for an expected amount.
    int Stamina() const { return engine->Params().GetInt("Stamina").value_or(-1); }

    scenario::ScenarioEngine* engine = nullptr;
};

TEST_F(RecoveryVideoTest, RewardAddsFourUpToSixStampsAndCompletes) {
    // The cap shows in the last two pairs: 3 + 4 = 7 and 5 + 4 = 9 both end at 6, while 0 + 4
    // stays 4.
    for (auto [before, after] : {std::pair{0, 4}, std::pair{3, 6}, std::pair{5, 6}}) {
        SCOPED_TRACE(before);
        Boot(before);
        int completed = 0;
        outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
        Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [] { FAIL(); });
        host.Step(2);
        EXPECT_EQ(Stamina(), after);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(engine->Params().GetString("StaminaRecoverVideoTime"),
                  engine::Time::Now().ToString());
        // This round's engine is removed before the next Boot places another, so the next reward
        // is not paid into the old parameters.
        host.GetWorld().Destroy(engine->Owner());
        host.Step();
    }
    // The event list is not cleared between rounds: three rewarded videos, one event each.
    EXPECT_EQ(events.Events().size(), 3u);
}

TEST_F(RecoveryVideoTest, AVideoAtMidnightMinusOneBlocksTheOfferUntilMidnight) {
    Boot(2);
    EXPECT_FALSE(Others::GameManager::RecoveryVideoWatchedToday());
    outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
    Others::GameManager::ShowRecoveryVideo();
    host.Step(2);
    EXPECT_TRUE(Others::GameManager::RecoveryVideoWatchedToday());
    // The block goes by calendar date, not by hours passed. 23:59:59 is still the day of the
    // video; one second later the date differs and the offer is back.
    host.Wall().Set(DateTime::FromParts(2026, 12, 23, 23, 59, 59));
    EXPECT_TRUE(Others::GameManager::RecoveryVideoWatchedToday());
    host.Wall().Set(DateTime::FromParts(2026, 12, 24, 0, 0, 0));
    EXPECT_FALSE(Others::GameManager::RecoveryVideoWatchedToday());
}

TEST_F(RecoveryVideoTest, NoRewardWritesNothingAndAnEarlyCloseRunsNeitherAction) {
    Boot(1);
    int completed = 0;
    int errors = 0;
    int early = 0;
    // An outcome is queued for each request. The first call passes no early-close action, so
    // closing it early runs nothing; the second passes one, which runs once.
    outcomes.Queue(AdKind::Rewarded, AdOutcome::EarlyClose);
    Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [&] { ++errors; });
    outcomes.Queue(AdKind::Rewarded, AdOutcome::EarlyClose);
    Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [&] { ++errors; },
                                           [&] { ++early; });
    host.Step(3);
    EXPECT_EQ(Stamina(), 1);
    EXPECT_EQ(engine->Params().GetString("StaminaRecoverVideoTime"),
              DateTime::MinValue().ToString());
    // Summing the counters is enough, since neither can go below zero.
    EXPECT_EQ(completed + errors, 0);
    EXPECT_EQ(early, 1);
    EXPECT_TRUE(events.Events().empty());
}

// The video can only be kept as promised with a manager and an engine: otherwise the error
// way runs with a line saying why, never a completion without the refill.
TEST_F(RecoveryVideoTest, WithoutTheEngineOrTheManagerTheErrorWayRuns) {
    Boot(1);
    int completed = 0;
    int errors = 0;
    // A reward is queued each time, so the error action cannot be blamed on the ad's outcome.
    auto show = [&] {
        outcomes.Queue(AdKind::Rewarded, AdOutcome::Reward);
        Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [&] { ++errors; });
        host.Step(2);
    };
    // Only the engine goes first, with the manager still in place; the manager follows below.
    // `errors` keeps counting across both parts, hence 1 and then 2.
    host.GetWorld().Destroy(engine->Owner());
    host.Step();
    show();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains("no scenario engine to refill"));

    host.GetWorld().Destroy(Others::GameManager::Instance()->Owner());
    host.Step();
    show();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(log.Contains("をアタッチしているオブジェクトがシーンにありません"));
}

}  // namespace

// A second request while the first video plays: the desktop client refuses it, and the video
// on screen pays once.
TEST_F(RecoveryVideoTest, ASecondRequestDuringAVideoNeverPaysTwice) {
    Boot(1, DateTime::MinValue().ToString(),
         std::make_unique<services::DesktopAdClient>(
             host.GetWorld(), services::DesktopAdClient::Settings{.videoSeconds = 1.0}));
    int completed = 0;
    int errors = 0;
    // Both requests are made before time moves, so the second surely arrives while the first video
    // is playing.
    Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [&] { ++errors; });
    Others::GameManager::ShowRecoveryVideo([&] { ++completed; }, [&] { ++errors; });
    // 1.5 seconds outlast the 1.0 second video, so its reward has been paid when the checks run.
    host.RunSeconds(1.5);
    // 1 + 4 = 5. Starting from 1 matters: a second payment would show as the cap of 6, whereas
    // from 2 or more one payment already reaches it.
    EXPECT_EQ(Stamina(), 5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(errors, 1) << "the refused one goes the error way (no dialog parent here)";
    EXPECT_EQ(events.Events().size(), 1u);
}
