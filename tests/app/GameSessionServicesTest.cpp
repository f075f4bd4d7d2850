/*
 * Runs the small fixture game on a virtual host and checks which services are found while a
 * session lives and after it ends. GameRun builds the World, lets the host install its own
 * services, then starts the session; End drops the session but leaves the World for the checks
 * that follow. Saved state passes between runs only through the shared temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/TinyGame.h"
#include "engine/TempFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"

namespace app {
namespace {

const engine::DateTime kStart = engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

// A run of the game on `saves`, from `now`, as a host without services of its own runs it;
// `before` installs what the host brings.
struct GameRun {
    GameRun(const std::filesystem::path& saves, engine::DateTime now,
            const std::function<void(engine::World&)>& before = nullptr)
        : host(now) {
        // Must come before the session is made and started, or the session would find no host
        // service to leave in place.
        if (before) before(host.GetWorld());
        session = std::make_unique<GameSession>(host.GetWorld(), test::Game(test::kTiny, saves));
        std::string error;
        started = session->Start(&error);
        EXPECT_TRUE(started) << error;
    }
    // Ends the session and keeps the World.
    void End() { session.reset(); }

    // Declared before the session so that it is destroyed after it: the session uses this host's
    // World.
    engine::VirtualHost host;
    std::unique_ptr<GameSession> session;
    bool started = false;
};

TEST(GameSessionServicesTest, InstallsTheDesktopServicesForItsLifeAndPollsThem) {
    test::TempFolder saves;
    engine::LogCapture log;
    {
        GameRun run(saves.Path(), kStart);
        EXPECT_TRUE(services::Services::HasNotifications());
        EXPECT_TRUE(services::Services::HasAnalytics());
        EXPECT_TRUE(services::Services::HasPush());
        services::Services::Notifications().Schedule(1, "べるな", "会いに来てね", 600);
        services::Services::Notifications().Schedule(2, "べるな", "まだ先", 7200);
        services::Services::Events().LogEvent("opened");
        run.End();
        EXPECT_FALSE(services::Services::HasNotifications()) << "the session took its own away";
        EXPECT_FALSE(services::Services::HasAnalytics());
        EXPECT_FALSE(services::Services::HasPush());
        EXPECT_FALSE(services::Services::HasAdClientFactory());
    }
    EXPECT_FALSE(log.Contains("[notification]"));

    // One hour later the reminder set for 600 seconds is past due, while the one for 7200 seconds
    // still has an hour to go.
    GameRun run(saves.Path(), kStart.AddSeconds(3600));
    EXPECT_TRUE(log.Contains("[notification] べるな: 会いに来てね")) << "due while closed";
    EXPECT_FALSE(log.Contains("まだ先"));

    std::vector<std::string> received;
    services::Services::Push().OnMessageReceived(
        [&](const services::PushMessage& m) { received.push_back(m.messageId); });
    // The temporary stream closes at the end of the statement, so the message is complete on disk
    // before the next frame runs.
    std::ofstream(saves / "push-inbox/hello.json") << R"({"messageId": "m1"})";
    // The wall clock now stands three hours after the start, past the 7200 seconds of the second
    // reminder.
    run.host.Wall().Advance(engine::TimeSpan::FromHours(2));
    run.host.RunSeconds(1.5);
    EXPECT_EQ(received, std::vector<std::string>{"m1"});
    EXPECT_TRUE(log.Contains("[notification] べるな: まだ先")) << "due while running";
}

TEST(GameSessionServicesTest, LeavesAServiceTheHostInstalledInPlace) {
    test::TempFolder saves;
    services::ScriptedAnalytics scripted;
    std::optional<engine::Installed<services::Analytics>> installed;
    GameRun run(saves.Path(), kStart,
                [&](engine::World& world) { installed.emplace(world, scripted); });
    EXPECT_EQ(&services::Services::Events(), &scripted);
    EXPECT_TRUE(services::Services::HasNotifications());
    run.End();
    EXPECT_EQ(&services::Services::Events(), &scripted);
    EXPECT_FALSE(services::Services::HasNotifications());
    // The install was declared before the run and would otherwise outlive its World, so it is
    // ended by hand here.
    installed.reset();
}

}  // namespace
}  // namespace app
