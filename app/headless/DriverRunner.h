#pragma once
// Plays a driver script against the game on the virtual clock: a GameSession on an
// engine::VirtualHost at 60 frames per second (the wall clock moves with the frames), the
// scripted services installed, and the Transcript written as it goes.
//
//   app::DriverOptions options;
//   options.game = {.dataFolder = "data", .saveFolder = "/tmp/saves"};
//   app::DriverRunner runner(options);
//   int status = runner.Run(*app::DriverScript::Load("tests/e2e/story.script", &error));
//
// Run's status: 0 when every step held, 1 at the first step that failed (an expectation, a
// tap that found no button or did not reach it, a label or parameter the game refused),
// with "script:line: message" on standard error and in the transcript; 2 when the session
// cannot start (the data folder); 3 when the saves could not be kept: a save the run made
// did not reach the file (full or read-only disk, I/O error), or the save folder is held by
// another copy of the game (refused before the first step). The run holds the save folder's
// lock from its first boot to its end, restarts included. The game boots and runs one frame
// before the first step, so the title is open when the script begins. Each step runs through
// its definition in a DriverStepRegistry (the language's own: TimeSteps, InputSteps,
// StorySteps, ExpectSteps, OutputSteps); the runner lends it the World, the virtual host, the
// scripted services and the renderer, and the restart: the game ends as the process would
// (ScenarioSaves::Quit), the session and the World are destroyed, and new ones are built on
// the same save folder.
// RandomWalk presses what a player could, picked by a seeded generator.
// The run has one engine::Random, installed in every World it boots (restarts continue its
// draws), seeded with the options' game seed (a walk's seed when none) or a drawn one; the
// transcript's first line names it, so a failing run can be repeated.
// The scripted Android bridge plays a phone of API level 30 whose activity answers what a
// share asks; its calls, the URLs opened and the screen captures (drawn from the current
// World) go to the transcript as "share: ...", "open url: ..." and "capture: ...".
// Not supported: several pointers, drags, real time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <vector>
#include "platform/engine/SaveFolderLock.h"

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/Transcript.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Random.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/ScriptedAndroidBridge.h"
#include "platform/services/ScriptedLocalNotifications.h"
#include "platform/services/ScriptedPushMessaging.h"
#include "platform/services/ScriptedUrlOpener.h"

namespace app {

class LocalAssetHost;
class ServedRequestLog;
class SurfaceRenderer;

struct DriverOptions {
    GameOptions game;
    // The wall clock at the first boot, until a `clock` step sets it.
    engine::DateTime start = engine::DateTime::FromParts(2026, 1, 1, 9, 0, 0);
    std::filesystem::path transcriptFile;  // empty: standard output only
    bool printTranscript = true;           // to standard output
    bool keepTranscript = false;           // Transcript().Lines() (tests)
    // `novel run --serve`: the asset host serving this run, which the server steps drive, and
    // its request lines, written to the transcript as "served: ..." after each frame.
    LocalAssetHost* served = nullptr;
    ServedRequestLog* servedLog = nullptr;
    // Run stops with status 1 before the first step when the first boot logged an error (a
    // sheet, template or scene of the data folder): an author's run must not pass on data
    // that a player would see broken.
    bool failOnBootErrors = false;
};

struct RandomWalkReport {
    std::vector<std::string> reached;    // labels jumped to, in the order first reached
    std::vector<std::string> unreached;  // labels of the script never jumped to
    struct Fault {
        int step;
        std::string line;
    };
    std::vector<Fault> errors;  // every error line, with the walk step it followed
};

class DriverRunner {
public:
    explicit DriverRunner(DriverOptions options);
    ~DriverRunner();
    DriverRunner(const DriverRunner&) = delete;
    DriverRunner& operator=(const DriverRunner&) = delete;

    int Run(const DriverScript& script);
    // Boots, then `steps` times presses one of the interactable buttons or shown choices
    // (or touches when there is none), picked with `seed`, and lets a second pass. Advert
    // outcomes are queued at random before each press. Status 0, or 1 when an error line was
    // logged, or 2 when the session cannot start.
    int RandomWalk(int steps, uint64_t seed, RandomWalkReport* report = nullptr);

    // The error lines the first boot logged (the data folder's, the start scene's).
    const std::vector<std::string>& BootErrors() const { return bootErrors_; }
    // The message of the step that failed (status 1 or 2); empty after success.
    const std::string& Failure() const { return failure_; }
    const Transcript& GetTranscript() const { return *transcript_; }
    // Null before Run and after it ends.
    GameSession* Session() { return session_.get(); }
    engine::VirtualHost* Host() { return host_.get(); }

    const services::ScriptedLocalNotifications& Notifications() const { return notifications_; }
    services::ScriptedLocalNotifications& Notifications() { return notifications_; }
    const services::ScriptedAnalytics& Events() const { return analytics_; }
    services::ScriptedAnalytics& Events() { return analytics_; }
    const services::ScriptedAdOutcomes& AdOutcomes() const { return ads_; }
    services::ScriptedPushMessaging& Push() { return push_; }
    services::ScriptedAndroidBridge& Bridge() { return bridge_; }
    const services::ScriptedUrlOpener& Urls() const { return urls_; }

private:
    using Outcome = DriverStepResult;

    bool Boot(engine::DateTime now, std::string* error);
    void Teardown(bool quit);
    void Frame();
    void Frames(int64_t count);
    Outcome Do(const DriverStep& step);
    // What the steps may use, for one step.
    DriverStepContext Context();
    void InstallPhone();
    // The run's randomness, made at the first boot.
    void SeedRun(std::optional<uint64_t> fallback);

    DriverOptions options_;
    std::vector<std::string> bootErrors_;
    bool booted_ = false;
    // Whether the run's boots play the splash logo: only for a script that checks it, so
    // that the first seconds of every other script see the title.
    bool splash_ = false;
    std::unique_ptr<Transcript> transcript_;
    std::unique_ptr<engine::VirtualHost> host_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<SurfaceRenderer> renderer_;
    services::ScriptedLocalNotifications notifications_;
    services::ScriptedAnalytics analytics_;
    services::ScriptedAdOutcomes ads_;
    services::ScriptedPushMessaging push_;
    services::ScriptedAndroidBridge bridge_;
    services::ScriptedUrlOpener urls_;
    std::unique_ptr<services::ScreenCapture> capture_;
    std::unique_ptr<engine::Random> random_;
    struct ServiceInstalls;
    std::unique_ptr<ServiceInstalls> installs_;  // while a World runs
    std::filesystem::path scriptFolder_;
    std::string failure_;
    engine::SaveFolderLock folderLock_;
    int failedSaves_ = 0;  // of the sessions torn down so far
};

}  // namespace app
