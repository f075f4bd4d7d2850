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
// lock from its first boot to its end, restarts included. The game boots and runs one frame before
// the first step, so the title is open when the script begins. `tap` presses through the pointer:
// down at the button's centre (mapped through the main Camera of a 720 × 1280 viewport) for a
// frame, then up for a frame, so whatever lies in front takes the press as it would from a
// player. `restart` ends the game as the process would (ScenarioSaves::Quit), destroys the
// session and the World, moves the wall clock and builds new ones on the same save folder.
// RandomWalk presses what a player could, picked by a seeded generator.
// The scripted Android bridge plays a phone of API level 30 whose activity answers what a
// share asks; its calls, the URLs opened and the screen captures (drawn from the current
// World) go to the transcript as "share: ...", "open url: ..." and "capture: ...".
// `expect-screenshot` failing writes the frame it saw to FILE.actual.png in the current
// folder (the build folder under ctest) and names it in the message.
// Not supported: several pointers, drags, real time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <vector>
#include "platform/engine/SaveFolderLock.h"

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/Transcript.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/ScriptedAndroidBridge.h"
#include "platform/services/ScriptedLocalNotifications.h"
#include "platform/services/ScriptedPushMessaging.h"
#include "platform/services/ScriptedUrlOpener.h"

namespace engine {
class Button;
}

namespace app {

class SurfaceRenderer;

struct DriverOptions {
    GameOptions game;
    // The wall clock at the first boot, until a `clock` step sets it.
    engine::DateTime start = engine::DateTime::FromParts(2026, 1, 1, 9, 0, 0);
    std::filesystem::path transcriptFile;  // empty: standard output only
    bool printTranscript = true;           // to standard output
    bool keepTranscript = false;           // Transcript().Lines() (tests)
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
    struct Outcome {
        bool ok = true;
        std::string message;
    };

    bool Boot(engine::DateTime now, std::string* error);
    void Teardown(bool quit);
    void Frame();
    void Frames(int64_t count);
    Outcome Do(const DriverStep& step);
    Outcome Tap(const std::string& text);
    Outcome PressAt(engine::Button& button, const std::string& what);
    Outcome TapPath(const std::string& path);
    Outcome Type(const std::string& name, const std::string& text);
    void Touch();
    Outcome StartAt(const std::string& label);
    Outcome JumpTo(const std::string& label);
    Outcome SetParam(const std::string& name, const std::string& value);
    Outcome ExpectParam(const std::string& name, const std::string& value);
    Outcome ExpectText(const std::string& text, bool present);
    Outcome ExpectNotification(const DriverStep& step);
    Outcome ExpectEvent(const DriverStep& step);
    Outcome Screenshot(const std::filesystem::path& file);
    Outcome ExpectScreenshot(const DriverStep& step);
    Outcome RunExtension(const DriverStep& step);
    void InstallPhone();
    void Dump();
    // The viewport point of a world point, and back, through the main Camera: the mapping a
    // host's pointer goes through.
    engine::Vec2 ThroughCamera(engine::Vec2 world);
    std::string VisibleButtons();
    std::vector<std::string> VisibleTexts();

    DriverOptions options_;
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
    struct ServiceInstalls;
    std::unique_ptr<ServiceInstalls> installs_;  // while a World runs
    std::filesystem::path scriptFolder_;
    std::string failure_;
    engine::SaveFolderLock folderLock_;
    int failedSaves_ = 0;  // of the sessions torn down so far
};

}  // namespace app
