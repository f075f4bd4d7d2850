/*
 * Plays a script's steps, or a seeded random walk, against a game that it boots, advances frame by
 * frame and tears down. Boot builds the virtual host, the service installs and the session in that
 * order, and Teardown drops them in reverse. The transcript, the scripted services, the capture
 * and the random generator belong to the runner instead, so they carry on across restarts. Time
 * moves through Frame, which steps the host and then lets the transcript look at the result. Run
 * turns what happened into an exit status, and RandomWalk also reports labels and errors.
 */
#include "app/headless/DriverRunner.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "app/headless/DialogWatcher.h"
#include "app/headless/InputSteps.h"
#include "app/render/RenderedScreenCapture.h"
#include "app/render/SurfaceRenderer.h"
#include "app/serve/ServedRequestLog.h"
#include "game/core/HinoiroLogo.h"
#include "game/core/MainScene.h"
#include "game/social/TwitterView.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Database.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioData.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/StoryEntry.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/sheets/TextUtil.h"
#include "platform/services/LogAnalytics.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/Services.h"

namespace app {

namespace {

// Given to the host and also to the steps through their context, so a step that turns seconds into
// frames agrees with the clock.
constexpr double kFps = 60.0;
// Tells the transcript about every capture the game asks for.
class RecordedCapture final : public services::ScreenCapture {
public:
    // Takes a function instead of a World because a restart replaces the World: each capture asks
    // for the current one, and gets null while no host exists.
    RecordedCapture(std::function<engine::World*()> world, Transcript& out)
        : capture_(std::move(world)), out_(out) {}
    bool CaptureTo(const std::filesystem::path& file) override {
        bool ok = capture_.CaptureTo(file);
        // Only the file name is written, so the line reads the same whichever folder the capture
        // went to.
        out_.Write("capture: " + file.filename().string() + (ok ? "" : " (failed)"));
        return ok;
    }

private:
    RenderedScreenCapture capture_;
    Transcript& out_;
};

// The static initializer runs once per process however many runners are made, which keeps Install
// to the single call it allows.
std::unique_ptr<Transcript> MakeTranscript(std::function<engine::DateTime()> now) {
    // Before the first transcript, which takes its watchers when it is made.
    static const bool watching = [] {
        DialogWatcher::Install();
        return true;
    }();
    (void)watching;
    return std::make_unique<Transcript>(std::move(now));
}

}  // namespace

// The clock lambda reads the member options_, not the parameter, which has been moved from by
// then. Lines are stamped with options_.start while there is no host, and with the virtual wall
// clock once one runs. The listeners set here stay for the runner's whole life, so a restarted
// game reports through them too.
DriverRunner::DriverRunner(DriverOptions options)
    : options_(std::move(options)),
      transcript_(MakeTranscript([this] { return host_ ? host_->Wall().Now() : options_.start; })) {
    transcript_->SetStdout(options_.printTranscript);
    transcript_->SetKeepLines(options_.keepTranscript);
    // A transcript file that cannot be opened is only reported on standard error; the run goes on
    // with its other outputs.
    if (!options_.transcriptFile.empty() && !transcript_->SetFile(options_.transcriptFile))
        std::fprintf(stderr, "novel run: cannot write the transcript to %s\n",
                     options_.transcriptFile.c_str());
    notifications_.SetListener([this](const services::ScheduledNotification& n, bool cancelled) {
        if (cancelled) {
            transcript_->Write("notification cancelled: " + std::to_string(n.id));
            return;
        }
        // The delay is shown to one decimal: a notification due 90 seconds after it was scheduled
        // reads "in 1.5 min".
        char minutes[32];
        std::snprintf(minutes, sizeof minutes, "%.1f", (n.dueAt - n.scheduledAt).TotalMinutes());
        transcript_->Write("notification scheduled: " + std::to_string(n.id) + " in " + minutes +
                           " min (" + Transcript::Stamp(n.dueAt) + "): " + n.title + " / " +
                           n.text);
    });
    analytics_.SetListener([this](const services::AnalyticsEvent& e) {
        transcript_->Write("event: " + services::LogAnalytics::Describe(e.name, e.parameters));
    });
    // Taking an outcome shows as the client's request line.
    ads_.SetListener([this](services::AdKind kind, services::AdOutcome outcome, bool taken) {
        if (taken) return;
        transcript_->Write("ad queued: " + std::string(services::ScriptedAdOutcomes::Name(kind)) +
                           " → " + std::string(services::ScriptedAdOutcomes::Name(outcome)));
    });
    InstallPhone();
}

// Prepares the answers the scripted bridge gives to Java lookups and calls, and connects the
// bridge, the URL opener and the screen capture to the transcript. Called once, from the
// constructor, after the transcript exists, since the capture keeps a reference to it.
void DriverRunner::InstallPhone() {
    bridge_.SetStaticField("android.os.Build$VERSION", "SDK_INT", 30);
    const std::string activityClass = SNS::TwitterView::PlayerActivityClass;
    bridge_.SetStaticField(activityClass, SNS::TwitterView::CurrentActivityField,
                           bridge_.JavaObject(activityClass));
    bridge_.ReturnsObject("getApplicationContext", "android.content.Context");
    // Both ways of turning a file into a Uri have an answer, so a share gets its object whichever
    // of the two it calls.
    bridge_.ReturnsObject("android.support.v4.content.FileProvider.getUriForFile",
                          "android.net.Uri");
    bridge_.ReturnsObject("android.net.Uri.fromFile", "android.net.Uri");
    bridge_.ReturnsObject("android.content.Intent.createChooser", "android.content.Intent");
    bridge_.SetListener([this](const std::string& line) { transcript_->Write("share: " + line); });
    urls_.SetListener([this](const std::string& line) {
        // Drops the opener's own leading word, so "Open X" is written as "open url: X"; a line
        // without that prefix is written whole.
        constexpr std::string_view kOpen = "Open ";
        std::string_view url = line;
        if (url.substr(0, kOpen.size()) == kOpen) url.remove_prefix(kOpen.size());
        transcript_->Write("open url: " + std::string(url));
    });
    capture_ = std::make_unique<RecordedCapture>(
        [this]() -> engine::World* { return host_ ? &host_->GetWorld() : nullptr; }, *transcript_);
}

// The scripted services, installed in each World the runner boots (a restart's too).
struct DriverRunner::ServiceInstalls {
    // Needs capture_ and random_ to be set, as both are dereferenced here: the constructor makes
    // the first and SeedRun, at the top of Boot, the second. The services are lent by reference
    // from the runner, which outlives the World; only the ad client factory is made anew for each
    // World.
    ServiceInstalls(DriverRunner& runner, engine::World& world)
        : notifications(world, runner.notifications_),
          analytics(world, runner.analytics_),
          ads(world, runner.ads_),
          push(world, runner.push_),
          bridge(world, runner.bridge_),
          urls(world, runner.urls_),
          capture(world, *runner.capture_),
          random(world, *runner.random_),
          adClients(world, std::make_unique<services::AdClientFactory>(
                               services::AdClientFactory{[&runner] {
                                   auto client = std::make_unique<services::ScriptedAdClient>();
                                   // Each client the game asks for gets this listener, and its
                                   // lines go to the transcript as they are, with no prefix added.
                                   client->SetListener([&runner](const std::string& line) {
                                       runner.transcript_->Write(line);
                                   });
                                   return client;
                               }})) {}

    engine::Installed<services::LocalNotifications> notifications;
    engine::Installed<services::Analytics> analytics;
    engine::Installed<services::ScriptedAdOutcomes> ads;
    engine::Installed<services::PushMessaging> push;
    engine::Installed<services::AndroidBridge> bridge;
    engine::Installed<services::UrlOpener> urls;
    engine::Installed<services::ScreenCapture> capture;
    engine::Installed<engine::Random> random;
    engine::Installed<services::AdClientFactory> adClients;
};

// Run and RandomWalk tear down before they return, so normally there is no session or host left
// here and the guarded parts of Teardown are skipped.
DriverRunner::~DriverRunner() {
    Teardown(false);
}

// Makes the generator on the first call and returns at once on later ones, so a restart continues
// the same draws. The options' seed wins over the fallback, and with neither the generator is made
// without a seed. RandomWalk calls this with its own seed before Boot, which turns Boot's call
// into a no-op.
void DriverRunner::SeedRun(std::optional<uint64_t> fallback) {
    if (random_) return;
    std::optional<uint64_t> seed = options_.game.seed ? options_.game.seed : fallback;
    random_ = seed ? std::make_unique<engine::Random>(*seed) : std::make_unique<engine::Random>();
    transcript_->Write(random_->Describe());
}

// Builds a new World and starts a session in it, for the first boot and for restarts alike. The
// previous one must have been torn down. On failure it returns false with the host and perhaps a
// half-started session still in place, so the caller has to run Teardown.
bool DriverRunner::Boot(engine::DateTime now, std::string* error) {
    SeedRun(std::nullopt);
    // Not quiet: the lines still reach standard error and the transcript as they come.
    engine::LogCapture bootLog(false);
    const bool first = !booted_;
    booted_ = true;
    // Only the first boot's errors are collected, those of its opening frame included, since
    // bootLog lives until Boot returns. Errors logged by a restart do not reach bootErrors_.
    if (first)
        bootLog.OnLine([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) bootErrors_.push_back(line.text);
        });
    host_ = std::make_unique<engine::VirtualHost>(now, kFps);
    installs_ = std::make_unique<ServiceInstalls>(*this, host_->GetWorld());
    // The mark is set on the World, so it is repeated at every boot, and before the session
    // starts.
    if (!splash_) HinoiroLogo::MarkPlayed(host_->GetWorld());
    session_ = std::make_unique<GameSession>(host_->GetWorld(), options_.game);
    if (!session_->Start(error)) return false;
    // No tap effect in driver runs: its sparks would land in the screenshots taken right
    // after a tap, which then differ from the same stage reached another way.
    for (MainScene* taps : host_->GetWorld().FindObjectsOfType<MainScene>(true))
        taps->SetEnabled(false);
    // A restart finds the lock already held and keeps it: Teardown does not release it, so the
    // folder stays locked between two sessions.
    if (!folderLock_.Held()) folderLock_ = engine::SaveFolderLock(engine::PersistentData::Path());
    transcript_->Attach(*session_);
    Frame();  // the starter boots and the title opens
    return true;
}

// Ends the current World; with quit the session is told to quit first, as at the end of a script
// or before a restart. Works after a failed boot and when called twice, because the session is
// checked for null before use and resetting an empty pointer does nothing.
void DriverRunner::Teardown(bool quit) {
    if (session_ && quit) session_->Quit();
    // Read after Quit, so a failure counted while quitting is included, and before the session
    // that owns the saves is destroyed. The sum runs over all sessions of a run.
    if (scenario::ScenarioSaves* saves = session_ ? session_->Saves() : nullptr)
        failedSaves_ += saves->FailedWrites();
    transcript_->Detach();
    // What the renderer cached belongs to this World.
    renderer_.reset();
    session_.reset();
    installs_.reset();
    // The World goes with the host, after the session let go of what it lent the objects.
    host_.reset();
}

void DriverRunner::Frame() {
    // Virtual frames run far faster than real ones, but asset and template loads happen on
    // worker threads in real time. While any is under way a frame lasts at least its real
    // duration, so a picture or a dialog arrives after the same play time as on a device and
    // screenshots show it.
    const auto begun = std::chrono::steady_clock::now();
    // The order matters: the host steps first, then the served requests are written, then the
    // watchers are polled, so they report the state this frame left behind.
    host_->Step();
    if (options_.servedLog)
        for (const std::string& line : options_.servedLog->TakeNew())
            transcript_->Write("served: " + line);
    transcript_->Poll(host_->GetWorld());
    scenario::ScenarioEngine* engine = session_ ? session_->Engine() : nullptr;
    scenario::AssetFileManager* files = engine ? engine->Files() : nullptr;
    engine::Resources* resources = engine::Resources::Current();
    // At 60 frames per second a frame lasts about 16.7 ms. If the work above took 2 ms, this waits
    // for the remaining 14.7 or so; if it took 20 ms, the deadline has passed and there is no
    // wait.
    if ((files && files->PendingCount() > 0) || (resources && resources->PendingLoads() > 0))
        std::this_thread::sleep_until(
            begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(host_->FrameSeconds())));
}

void DriverRunner::Frames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) Frame();
}

int DriverRunner::Run(const DriverScript& script) {
    failure_.clear();
    scriptFolder_ = script.Folder();
    // Decided before Boot, which reads splash_. A step counts when its text, after leading blanks
    // and tabs, starts with the 13 characters of "expect-splash", so one such step anywhere in the
    // script turns the logo on from the first boot.
    splash_ = std::ranges::any_of(script.Steps(), [](const DriverStep& step) {
        const size_t at = step.source.find_first_not_of(" \t");
        return at != std::string::npos && step.source.compare(at, 13, "expect-splash") == 0;
    });
    std::string error;
    if (!Boot(options_.start, &error)) {
        failure_ = error;
        Teardown(false);
        return 2;
    }
    // The session has started by now, but no step has run. Teardown is called without quitting, so
    // this copy does not go through the quit path on a folder that another one holds.
    if (engine::Database* db = session_->Db();
        db && db->GetStorage() == engine::Database::Storage::HeldElsewhere) {
        failure_ = "the save folder " + engine::PersistentData::Path().string() +
                   " is in use by another copy of the game; not run";
        Teardown(false);
        return 3;
    }
    if (options_.failOnBootErrors && !bootErrors_.empty()) {
        const size_t n = bootErrors_.size();
        failure_ = "the boot logged " + std::to_string(n) + " error" + (n == 1 ? "" : "s") +
                   " (first: " + bootErrors_.front() +
                   "); not run (novel lint names them all; --allow-errors runs anyway)";
        transcript_->Write("FAILED " + failure_);
        Teardown(true);
        return 1;
    }
    // Clears what an earlier Run on the same runner added up. From here each Teardown, including
    // those of restarts, adds its session's failures.
    failedSaves_ = 0;
    for (const DriverStep& step : script.Steps()) {
        // Written before the step runs, so whatever the step causes, and a FAILED line if it comes
        // to that, follows it in the transcript.
        transcript_->Write("> " + step.source);
        Outcome outcome = Do(step);
        if (!outcome.ok) {
            failure_ = script.Where(step) + ": " + outcome.message;
            transcript_->Write("FAILED " + failure_);
            Teardown(true);
            return 1;
        }
    }
    transcript_->Write("script done: " + std::to_string(script.Steps().size()) + " steps");
    Teardown(true);
    // Has to come after Teardown, which adds the last session's failures. A failed step has
    // already returned 1 above, so status 3 here means that every step held but a save was lost.
    if (failedSaves_ > 0) {
        failure_ = std::to_string(failedSaves_) + " save" + (failedSaves_ == 1 ? "" : "s") +
                   " did not reach the save folder " + engine::PersistentData::Path().string() +
                   " (see the log lines)";
        return 3;
    }
    return 0;
}

DriverRunner::Outcome DriverRunner::Do(const DriverStep& step) {
    if (!step.definition || !step.definition->run) return {false, "step not handled"};
    DriverStepContext context = Context();
    return step.definition->run(context, step);
}

// Built anew for each step, because a restart replaces the World, session and host it lends. The
// lambdas capture the runner and so act on whatever is current when they are called.
DriverStepContext DriverRunner::Context() {
    return DriverStepContext{
        .world = host_->GetWorld(),
        .session = *session_,
        .out = *transcript_,
        .frames = [this](int64_t n) { Frames(n); },
        .scriptFolder = scriptFolder_,
        .host = *host_,
        .framesPerSecond = kFps,
        .ads = ads_,
        .notifications = notifications_,
        .analytics = analytics_,
        .renderer = [this]() -> SurfaceRenderer& {
            // Made when first asked for, so a run that draws nothing never creates one. Teardown
            // drops it, and the next request after a restart makes another.
            if (!renderer_) renderer_ = std::make_unique<SurfaceRenderer>();
            return *renderer_;
        },
        .restart =
            [this](const engine::DateTime& at, std::string* error) {
                // The old session quits and is gone before the new one boots on the same saves. If
                // Boot fails, the error text goes back to the step through its pointer.
                Teardown(true);
                return Boot(at, error);
            },
        .served = options_.served,
        .servedLog = options_.servedLog,
    };
}

}  // namespace app

namespace app {

namespace {

// Every "*Label" row of the data folder's scenario sheets, in sheet order.
std::vector<std::string> ScenarioLabels(const std::filesystem::path& dataFolder) {
    std::vector<std::string> labels;
    scenario::ScenarioData data = scenario::ScenarioData::Load(dataFolder);
    for (const scenario::Sheet& sheet : data.ScenarioSheets()) {
        std::optional<size_t> command = sheet.Column("Command");
        // Sheets without a Command column hold no labels and are passed over.
        if (!command) continue;
        for (const auto& row : sheet.Rows()) {
            std::string_view cell = row.Cell(command);
            // "*Start" gives "Start", while a lone "*" is skipped as it names nothing. The text is
            // copied into a string, since the loaded data goes away on return. A label found twice
            // is listed twice; the caller removes duplicates.
            if (cell.size() > 1 && cell[0] == '*') labels.emplace_back(cell.substr(1));
        }
    }
    return labels;
}

}  // namespace

// Uses the same Boot, Frame and Teardown as Run, but picks its own actions. The picks come from a
// generator local to this method and seeded with seed, separate from random_, which the game draws
// from and which the options may seed differently.
int DriverRunner::RandomWalk(int steps, uint64_t seed, RandomWalkReport* report) {
    failure_.clear();
    RandomWalkReport local;
    RandomWalkReport& out = report ? *report : local;
    out = {};
    int step = 0;
    engine::LogCapture errors;
    // The lambda reads step by reference, so an error is filed under the step running when it is
    // logged: 0 during the boot, and steps + 1 while the game is torn down after the last one.
    errors.OnLine([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) out.errors.push_back({step, line.text});
    });
    std::string error;
    SeedRun(seed);
    if (!Boot(options_.start, &error)) {
        failure_ = error;
        Teardown(false);
        return 2;
    }
    std::set<std::string> seen;
    // Keeps the first arrival at each label: the set rejects repeats and the vector holds the
    // order.
    auto reach = [&](const std::string& label) {
        if (!label.empty() && seen.insert(label).second) out.reached.push_back(label);
    };
    rx::CompositeDisposable jumps;
    auto watchJumps = [&] {
        jumps.Clear();
        if (scenario::ScenarioEngine* engine = session_->Engine())
            engine->OnJump().Subscribe(reach).AddTo(jumps);
    };
    watchJumps();
    // Complements the jump events: reading the current place after each frame also finds a label
    // the story stands in without a jump having been reported.
    auto notePlace = [&] {
        if (scenario::ScenarioEngine* engine = session_->Engine())
            if (engine->IsPlaying()) reach(engine->CurrentPlace().label);
    };

    std::mt19937_64 random(seed);
    // Returns 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest value. The
    // standard leaves the distribution's algorithm open, so one seed may give another walk with a
    // different standard library.
    auto pick = [&random](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<uint64_t>(0, n - 1)(random));
    };
    constexpr std::array<services::AdOutcome, 5> kRewarded{
        services::AdOutcome::Reward, services::AdOutcome::EarlyClose, services::AdOutcome::Offline,
        services::AdOutcome::NotLoaded, services::AdOutcome::Failed};
    constexpr std::array<services::AdOutcome, 3> kInterstitial{
        services::AdOutcome::Shown, services::AdOutcome::NotLoaded, services::AdOutcome::Failed};
    for (step = 1; step <= steps; ++step) {
        // Keep one outcome of each kind waiting, drawn like everything else.
        if (ads_.Queued(services::AdKind::Rewarded) == 0)
            ads_.Queue(services::AdKind::Rewarded, kRewarded[pick(kRewarded.size())]);
        if (ads_.Queued(services::AdKind::Interstitial) == 0)
            ads_.Queue(services::AdKind::Interstitial, kInterstitial[pick(kInterstitial.size())]);

        std::vector<engine::PointerDispatcher::ButtonEntry> buttons;
        // Buttons that are interactable but not reachable are left out, so the walk does not pick
        // one it could not press.
        for (auto& entry : engine::PointerDispatcher::InteractableButtons(host_->GetWorld()))
            if (entry.reachable) buttons.push_back(entry);
        scenario::ScenarioEngine* engine = session_->Engine();
        // Choices are offered by index only while no button shows them, so a choice with a
        // button of its own is not drawn twice as often.
        std::vector<size_t> choices;
        if (engine && engine->Selections().IsShowing()) {
            const auto& shown = engine->Selections().Choices();
            for (size_t i = 0; i < shown.size(); ++i)
                if (std::none_of(buttons.begin(), buttons.end(),
                                 [&](const auto& b) { return b.label == shown[i].text; }))
                    choices.push_back(i);
        }
        DriverStepContext context = Context();
        // While a page is open (and no dialog is up), three steps in four tap it where no
        // button is, as a reader does; the fourth presses a button. A uniform pick among the
        // bar's, the header's and the page's choices would spend nine steps in ten beside
        // the story and hardly ever reach its end.
        const bool pageOpen =
            engine && engine->Page().IsOpen() && !engine::ModalPanel::BlocksTaps(host_->GetWorld());
        const size_t pressable = buttons.size() + choices.size();
        std::string prefix = "walk " + std::to_string(step) + ": ";
        // With nothing to press, the first test decides and no number is drawn. Otherwise pick(4)
        // gives 0 to 3 on an open page, and 1, 2 or 3 mean a touch.
        if (pressable == 0 || (pageOpen && pick(4) != 0)) {
            transcript_->Write(prefix + "touch");
            InputSteps::Touch(context);
        } else if (size_t chosen = pick(pressable); chosen < buttons.size()) {
            transcript_->Write(prefix + "tap [" + buttons[chosen].label + "] " +
                               buttons[chosen].path);
            // The entry holds a handle, so a button that no longer exists gives null and the step
            // only lets its frames pass.
            if (engine::Button* button = buttons[chosen].button.Get())
                InputSteps::PressAt(context, *button, "tap");
        } else {
            // Numbers past the buttons mean choices: with 3 buttons and 2 choices, pick(5) gives 0
            // to 4, and 4 stands for choices[1], which holds the index in the engine's own list.
            size_t index = choices[chosen - buttons.size()];
            transcript_->Write(prefix + "choose [" + engine->Selections().Choices()[index].text +
                               "]");
            // Posted as a UI event, not called directly, so the choice is made when the World
            // handles its events. The handle covers an engine that is gone by then.
            host_->GetWorld().PostUiEvent(
                [handle = engine::Handle<scenario::ScenarioEngine>(engine), index] {
                    if (handle) handle->Selections().Choose(index);
                });
        }
        // 30 frames at 60 per second give the game half a second to react before the next pick.
        for (int i = 0; i < 30; ++i) {
            Frame();
            notePlace();
        }
    }
    std::set<std::string> all;
    // Keeps sheet order and drops repeats: with A, B, A, C in the sheets and only A seen, the
    // result is B, C.
    for (const std::string& label : ScenarioLabels(options_.game.dataFolder))
        if (all.insert(label).second && !seen.count(label)) out.unreached.push_back(label);
    // Ends the jump subscriptions while the engine they listen to still exists.
    jumps.Dispose();
    Teardown(true);
    // Checked after Teardown, so an error logged while quitting also gives status 1.
    return out.errors.empty() ? 0 : 1;
}

}  // namespace app
