#include "app/headless/DriverRunner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "app/headless/DialogWatcher.h"
#include "app/headless/ScreenshotComparison.h"
#include "app/render/RenderedScreenCapture.h"
#include "app/render/SurfaceRenderer.h"
#include "game/social/TwitterView.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Database.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioData.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/runtime/StoryEntry.h"
#include "platform/scenario/sheets/TextUtil.h"
#include "platform/services/LogAnalytics.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/Services.h"

namespace app {

namespace {

constexpr double kFps = 60.0;
// The screenshot size; taps go through a viewport of the same size.
constexpr engine::Vec2 kViewport{720.0f, 1280.0f};

std::string Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string ObjectName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(engine::Template::WithoutCloneSuffix(
        slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

// Tells the transcript about every capture the game asks for.
class RecordedCapture final : public services::ScreenCapture {
public:
    RecordedCapture(std::function<engine::World*()> world, Transcript& out)
        : capture_(std::move(world)), out_(out) {}
    bool CaptureTo(const std::filesystem::path& file) override {
        bool ok = capture_.CaptureTo(file);
        out_.Write("capture: " + file.filename().string() + (ok ? "" : " (failed)"));
        return ok;
    }

private:
    RenderedScreenCapture capture_;
    Transcript& out_;
};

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

DriverRunner::DriverRunner(DriverOptions options)
    : options_(std::move(options)),
      transcript_(MakeTranscript([this] { return host_ ? host_->Wall().Now() : options_.start; })) {
    transcript_->SetStdout(options_.printTranscript);
    transcript_->SetKeepLines(options_.keepTranscript);
    if (!options_.transcriptFile.empty() && !transcript_->SetFile(options_.transcriptFile))
        std::fprintf(stderr, "novel run: cannot write the transcript to %s\n",
                     options_.transcriptFile.c_str());
    notifications_.SetListener([this](const services::ScheduledNotification& n, bool cancelled) {
        if (cancelled) {
            transcript_->Write("notification cancelled: " + std::to_string(n.id));
            return;
        }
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

void DriverRunner::InstallPhone() {
    bridge_.SetStaticField("android.os.Build$VERSION", "SDK_INT", 30);
    const std::string activityClass = SNS::TwitterView::PlayerActivityClass;
    bridge_.SetStaticField(activityClass, SNS::TwitterView::CurrentActivityField,
                           bridge_.JavaObject(activityClass));
    bridge_.ReturnsObject("getApplicationContext", "android.content.Context");
    bridge_.ReturnsObject("android.support.v4.content.FileProvider.getUriForFile",
                          "android.net.Uri");
    bridge_.ReturnsObject("android.net.Uri.fromFile", "android.net.Uri");
    bridge_.ReturnsObject("android.content.Intent.createChooser", "android.content.Intent");
    bridge_.SetListener([this](const std::string& line) { transcript_->Write("share: " + line); });
    urls_.SetListener([this](const std::string& line) {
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
    ServiceInstalls(DriverRunner& runner, engine::World& world)
        : notifications(world, runner.notifications_),
          analytics(world, runner.analytics_),
          ads(world, runner.ads_),
          push(world, runner.push_),
          bridge(world, runner.bridge_),
          urls(world, runner.urls_),
          capture(world, *runner.capture_),
          adClients(world, std::make_unique<services::AdClientFactory>(
                               services::AdClientFactory{[&runner] {
                                   auto client = std::make_unique<services::ScriptedAdClient>();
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
    engine::Installed<services::AdClientFactory> adClients;
};

DriverRunner::~DriverRunner() {
    Teardown(false);
}

bool DriverRunner::Boot(engine::DateTime now, std::string* error) {
    host_ = std::make_unique<engine::VirtualHost>(now, kFps);
    installs_ = std::make_unique<ServiceInstalls>(*this, host_->GetWorld());
    session_ = std::make_unique<GameSession>(host_->GetWorld(), options_.game);
    if (!session_->Start(error)) return false;
    if (!folderLock_.Held()) folderLock_ = engine::SaveFolderLock(engine::PersistentData::Path());
    transcript_->Attach(*session_);
    Frame();  // the starter boots and the title opens
    return true;
}

void DriverRunner::Teardown(bool quit) {
    if (session_ && quit) session_->Quit();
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
    host_->Step();
    transcript_->Poll(host_->GetWorld());
    scenario::ScenarioEngine* engine = session_ ? session_->Engine() : nullptr;
    scenario::AssetFileManager* files = engine ? engine->Files() : nullptr;
    engine::Resources* resources = engine::Resources::Current();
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
    std::string error;
    if (!Boot(options_.start, &error)) {
        failure_ = error;
        Teardown(false);
        return 2;
    }
    if (engine::Database* db = session_->Db();
        db && db->GetStorage() == engine::Database::Storage::HeldElsewhere) {
        failure_ = "the save folder " + engine::PersistentData::Path().string() +
                   " is in use by another copy of the game; not run";
        Teardown(false);
        return 3;
    }
    failedSaves_ = 0;
    for (const DriverStep& step : script.Steps()) {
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
    if (failedSaves_ > 0) {
        failure_ = std::to_string(failedSaves_) + " save" + (failedSaves_ == 1 ? "" : "s") +
                   " did not reach the save folder " + engine::PersistentData::Path().string() +
                   " (see the log lines)";
        return 3;
    }
    return 0;
}

DriverRunner::Outcome DriverRunner::Do(const DriverStep& step) {
    const std::vector<std::string>& w = step.words;
    switch (step.kind) {
        case StepKind::Clock:
            host_->Wall().Set(step.time);
            return {};
        case StepKind::Wait:
            Frames(static_cast<int64_t>(std::ceil(step.seconds * kFps - 1e-6)));
            return {};
        case StepKind::Frames:
            Frames(step.count);
            return {};
        case StepKind::Pause:
            transcript_->Write("app paused");
            host_->Pause(step.seconds);
            transcript_->Write("app resumed after " + w[0] + " s in the background");
            transcript_->Poll(host_->GetWorld());
            return {};
        case StepKind::Restart: {
            engine::DateTime next = host_->Wall().Now().AddSeconds(step.seconds);
            transcript_->Write("app ended");
            Teardown(true);
            std::string error;
            if (!Boot(next, &error)) return {false, "restart: " + error};
            return {};
        }
        case StepKind::Tap:
            return Tap(w[0]);
        case StepKind::TapPath:
            return TapPath(w[0]);
        case StepKind::Type:
            return Type(w[0], w[1]);
        case StepKind::Touch:
            Touch();
            return {};
        case StepKind::Ad:
            ads_.Queue(step.adKind, step.adOutcome);
            return {};
        case StepKind::Start:
            return StartAt(w[0]);
        case StepKind::Jump:
            return JumpTo(w[0]);
        case StepKind::Set:
            return SetParam(w[0], w[1]);
        case StepKind::Expect:
            return ExpectParam(w[0], w[1]);
        case StepKind::ExpectText:
            return ExpectText(w[0], true);
        case StepKind::ExpectNoText:
            return ExpectText(w[0], false);
        case StepKind::ExpectNotification:
            return ExpectNotification(step);
        case StepKind::ExpectEvent:
            return ExpectEvent(step);
        case StepKind::Dump:
            Dump();
            return {};
        case StepKind::Screenshot:
            return Screenshot(w[0]);
        case StepKind::ExpectScreenshot:
            return ExpectScreenshot(step);
        case StepKind::Echo:
            transcript_->Write(w.empty() ? std::string() : w[0]);
            return {};
        case StepKind::Extension:
            return RunExtension(step);
    }
    return {false, "step not handled"};
}

engine::Vec2 DriverRunner::ThroughCamera(engine::Vec2 world) {
    engine::Camera* camera = engine::Camera::Main(host_->GetWorld());
    if (!camera) return world;
    if (camera->ViewportSize() != kViewport) camera->SetViewportSize(kViewport);
    return camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
}

std::string DriverRunner::VisibleButtons() {
    std::string list;
    for (const auto& entry : engine::PointerDispatcher::InteractableButtons(host_->GetWorld())) {
        if (!list.empty()) list += ", ";
        list += "[" + entry.label + "] " + entry.path + (entry.reachable ? "" : " (covered)");
    }
    if (scenario::ScenarioEngine* engine = session_->Engine())
        if (engine->Selections().IsShowing())
            for (const scenario::SelectionChoice& choice : engine->Selections().Choices())
                list += (list.empty() ? "" : ", ") + ("choice [" + choice.text + "]");
    return list.empty() ? "none" : list;
}

DriverRunner::Outcome DriverRunner::Tap(const std::string& text) {
    engine::World& world = host_->GetWorld();
    std::vector<engine::PointerDispatcher::ButtonEntry> matches;
    for (auto& entry : engine::PointerDispatcher::InteractableButtons(world))
        if (entry.label == text || ObjectName(entry.path) == text) matches.push_back(entry);
    if (matches.size() > 1) {
        // A covered twin (a screen under a dialog) is not what the player sees.
        std::vector<engine::PointerDispatcher::ButtonEntry> reachable;
        for (auto& entry : matches)
            if (entry.reachable) reachable.push_back(entry);
        if (reachable.size() == 1) matches = reachable;
    }
    if (matches.size() == 1) {
        engine::Button* button = matches[0].button.Get();
        if (!button) return {false, "tap " + Quote(text) + ": the button went away"};
        return PressAt(*button, "tap " + Quote(text));
    }
    if (matches.empty()) {
        // The choices of a selection have no buttons of their own yet; they are chosen as the
        // player's tap on one would.
        scenario::ScenarioEngine* engine = session_->Engine();
        if (engine && engine->Selections().IsShowing()) {
            const auto& choices = engine->Selections().Choices();
            for (size_t i = 0; i < choices.size(); ++i) {
                if (choices[i].text != text) continue;
                size_t index = i;
                world.PostUiEvent(
                    [engine = engine::Handle<scenario::ScenarioEngine>(engine), index] {
                        if (engine) engine->Selections().Choose(index);
                    });
                Frame();
                return {};
            }
        }
        return {false, "tap " + Quote(text) + ": no visible button or choice says " + Quote(text) +
                           "; visible: " + VisibleButtons()};
    }
    return {false, "tap " + Quote(text) + ": " + std::to_string(matches.size()) +
                       " buttons match; visible: " + VisibleButtons()};
}

DriverRunner::Outcome DriverRunner::PressAt(engine::Button& button, const std::string& what) {
    engine::World& world = host_->GetWorld();
    engine::Handle<engine::Button> target(&button);
    bool pressed = false;
    rx::Subscription watch = button.OnClick().Subscribe([&pressed](rx::Unit) { pressed = true; });
    engine::Vec2 at = ThroughCamera(button.Owner().WorldPosition());
    world.GetInput().Feed(true, at);
    Frame();
    world.GetInput().Feed(false, at);
    // What took the press, for the message: looked up before the press can change the scene.
    engine::Button* hit = engine::PointerDispatcher::ButtonAt(world, at);
    std::string hitPath = hit ? hit->Owner().Path() : std::string();
    engine::Graphic* top = engine::PointerDispatcher::Raycast(world, at);
    std::string topPath = top ? top->Owner().Path() : std::string();
    Frame();
    watch.Dispose();
    if (pressed) return {};
    char point[48];
    std::snprintf(point, sizeof point, "(%.0f, %.0f)", at.x, at.y);
    std::string took = !hitPath.empty() && hit != target.Get() ? "the button " + hitPath
                       : !topPath.empty()                      ? topPath
                                                               : "nothing";
    return {false, what + ": the press at " + point + " did not reach " +
                       (target ? target->Owner().Path() : std::string("the button")) + "; " + took +
                       " took it; visible: " + VisibleButtons()};
}

DriverRunner::Outcome DriverRunner::TapPath(const std::string& path) {
    engine::SceneObject* object = host_->GetWorld().FindObject(path);
    if (!object) return {false, "tap-path " + Quote(path) + ": no active object there"};
    auto* button = object->GetComponent<engine::Button>();
    if (!button) return {false, "tap-path " + Quote(path) + ": the object has no Button"};
    if (!button->IsInteractable())
        return {false, "tap-path " + Quote(path) + ": the button is not interactable"};
    return PressAt(*button, "tap-path " + Quote(path));
}

DriverRunner::Outcome DriverRunner::Type(const std::string& name, const std::string& text) {
    engine::World& world = host_->GetWorld();
    engine::InputField* field = nullptr;
    if (engine::SceneObject* object = world.FindObject(name))
        field = object->GetComponent<engine::InputField>();
    if (!field) {
        for (engine::InputField* f : world.FindObjectsOfType<engine::InputField>())
            if (engine::Template::WithoutCloneSuffix(f->Owner().Name()) == name) {
                if (field) return {false, "type " + Quote(name) + ": several input fields match"};
                field = f;
            }
    }
    if (!field) return {false, "type " + Quote(name) + ": no visible input field of that name"};
    engine::Handle<engine::InputField> target(field);
    engine::Vec2 at = ThroughCamera(field->Owner().WorldPosition());
    world.GetInput().Feed(true, at);
    Frame();
    world.GetInput().Feed(false, at);
    Frame();
    if (!target || world.Pointer().FocusedField() != target.Get())
        return {false, "type " + Quote(name) + ": the press did not focus the field"};
    if (!target->Type(text)) return {false, "type " + Quote(name) + ": the field refused the text"};
    Frame();
    return {};
}

void DriverRunner::Touch() {
    engine::World& world = host_->GetWorld();
    engine::Vec2 centre{0, 0};
    if (engine::Camera* camera = engine::Camera::Main(world)) {
        if (camera->ViewportSize() != kViewport) camera->SetViewportSize(kViewport);
        centre = camera->ScreenToWorldPoint(kViewport * 0.5f);
    }
    world.GetInput().Feed(true, centre);
    Frame();
    world.GetInput().Feed(false, centre);
    Frame();
}

DriverRunner::Outcome DriverRunner::StartAt(const std::string& label) {
    scenario::ScenarioEngine* engine = session_->Engine();
    if (!engine) return {false, "start: the game has no scenario engine"};
    if (!engine->Script().HasLabel(label))
        return {false, "start: no label " + Quote(label) + " in the scenario"};
    if (!scenario::StoryEntry::StartNewGame(*engine, label))
        return {false, "start: the game refused " + Quote(label)};
    Frame();
    return {};
}

DriverRunner::Outcome DriverRunner::JumpTo(const std::string& label) {
    scenario::ScenarioEngine* engine = session_->Engine();
    if (!engine) return {false, "jump: the game has no scenario engine"};
    if (!engine->Script().HasLabel(label))
        return {false, "jump: no label " + Quote(label) + " in the scenario"};
    if (!scenario::StoryEntry::JumpTo(*engine, label))
        return {false, "jump: the game refused " + Quote(label)};
    Frame();
    return {};
}

DriverRunner::Outcome DriverRunner::SetParam(const std::string& name, const std::string& value) {
    scenario::ScenarioEngine* engine = session_->Engine();
    if (!engine) return {false, "set: the game has no scenario engine"};
    scenario::ScenarioParams& params = engine->Params();
    std::optional<scenario::ParamType> type = params.TypeOf(name);
    if (!type) return {false, "set: no parameter " + Quote(name)};
    std::optional<scenario::ParamValue> parsed;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    switch (*type) {
        case scenario::ParamType::Int: {
            int32_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            if (ec == std::errc() && end == last) parsed = scenario::ParamValue(v);
            break;
        }
        case scenario::ParamType::Float: {
            float v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            if (ec == std::errc() && end == last && std::isfinite(v))
                parsed = scenario::ParamValue(v);
            break;
        }
        case scenario::ParamType::Bool:
            if (scenario::EqualsIgnoreAsciiCase(value, "true")) parsed = scenario::ParamValue(true);
            if (scenario::EqualsIgnoreAsciiCase(value, "false"))
                parsed = scenario::ParamValue(false);
            break;
        case scenario::ParamType::String:
            parsed = scenario::ParamValue(std::string_view(value));
            break;
    }
    if (!parsed)
        return {false, "set: " + Quote(value) + " is not a value of " + Quote(name) + " (" +
                           std::string(scenario::ParamTypeName(*type)) + ")"};
    if (!params.Set(name, *parsed)) return {false, "set: the game refused " + Quote(name)};
    return {};
}

DriverRunner::Outcome DriverRunner::ExpectParam(const std::string& name, const std::string& value) {
    scenario::ScenarioEngine* engine = session_->Engine();
    if (!engine) return {false, "expect: the game has no scenario engine"};
    const scenario::ParamValue* seen = engine->Params().Find(name);
    if (!seen) return {false, "expect " + name + ": no such parameter"};
    bool same = false;
    switch (seen->Type()) {
        case scenario::ParamType::Float: {
            float wanted = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), wanted);
            same = ec == std::errc() && end == value.data() + value.size() &&
                   std::fabs(seen->AsFloat() - wanted) <= 1e-4f * std::max(1.0f, std::fabs(wanted));
            break;
        }
        case scenario::ParamType::Bool:
            same = scenario::EqualsIgnoreAsciiCase(value, seen->ToString());
            break;
        default:
            same = seen->ToString() == value;
    }
    if (same) return {};
    return {false, "expect " + name + " " + Quote(value) + ": it is " + Quote(seen->ToString())};
}

std::vector<std::string> DriverRunner::VisibleTexts() {
    std::vector<std::string> texts;
    for (engine::TextLabel* label : host_->GetWorld().FindObjectsOfType<engine::TextLabel>())
        if (label->IsActiveAndEnabled() && !label->Text().empty() && label->DrawColor().a > 0.0f)
            texts.push_back(label->Text());
    return texts;
}

DriverRunner::Outcome DriverRunner::ExpectText(const std::string& text, bool present) {
    std::vector<std::string> texts = VisibleTexts();
    bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) {
        return shown.find(text) != std::string::npos;
    });
    if (found == present) return {};
    std::string list;
    for (const std::string& shown : texts) list += (list.empty() ? "" : ", ") + Quote(shown);
    return {false, std::string(present ? "expect-text " : "expect-no-text ") + Quote(text) +
                       ": visible texts: " + (list.empty() ? "none" : list)};
}

DriverRunner::Outcome DriverRunner::ExpectNotification(const DriverStep& step) {
    int id = static_cast<int>(step.count);
    std::optional<double> minutes = notifications_.MinutesUntilDue(id);
    char seen[64];
    if (minutes)
        std::snprintf(seen, sizeof seen, "it falls due in %.2f min", *minutes);
    else
        std::snprintf(seen, sizeof seen, "none is pending");
    std::string what = "expect-notification " + std::to_string(id) + ": ";
    if (step.none) return minutes ? Outcome{false, what + seen} : Outcome{};
    if (minutes && std::fabs(*minutes - step.seconds) <= 0.1 + 1e-9) return {};
    return {false, what + "wanted in " + step.words[2] + " min; " + seen};
}

DriverRunner::Outcome DriverRunner::ExpectEvent(const DriverStep& step) {
    if (analytics_.Find(step.words[0], step.parameters)) return {};
    std::string seen;
    for (const services::AnalyticsEvent& e : analytics_.Events())
        if (e.name == step.words[0])
            seen +=
                (seen.empty() ? "" : "; ") + services::LogAnalytics::Describe(e.name, e.parameters);
    return {false, "expect-event " + step.words[0] + ": " +
                       (seen.empty() ? "no such event was logged" : "logged only: " + seen)};
}

DriverRunner::Outcome DriverRunner::Screenshot(const std::filesystem::path& file) {
    if (!renderer_) renderer_ = std::make_unique<SurfaceRenderer>();
    if (!renderer_->SavePng(host_->GetWorld(), static_cast<int>(kViewport.x),
                            static_cast<int>(kViewport.y), file))
        return {false, "screenshot: " + file.string() + " could not be written"};
    transcript_->Write("screenshot: " + file.string());
    return {};
}

DriverRunner::Outcome DriverRunner::ExpectScreenshot(const DriverStep& step) {
    const std::filesystem::path name = step.words[0];
    const std::filesystem::path reference = scriptFolder_ / name;
    const double maxMean =
        step.words.size() == 2 ? step.tolerance : ScreenshotComparison::kDefaultMaxMean;
    if (!renderer_) renderer_ = std::make_unique<SurfaceRenderer>();
    SDL_Surface* frame = renderer_->Render(host_->GetWorld(), static_cast<int>(kViewport.x),
                                           static_cast<int>(kViewport.y));
    std::string error;
    std::shared_ptr<const engine::Texture> want =
        engine::ImageDecoder::DecodeFile(name.string(), reference, error);
    std::string problem;
    if (!want) {
        problem = "the reference " + reference.string() + " does not load (" + error + ")";
    } else {
        ScreenshotComparison::Result result = ScreenshotComparison::Compare(frame, *want);
        if (result.Holds(maxMean)) {
            transcript_->Write("screenshot matches: " + name.string());
            return {};
        }
        problem = result.Describe(maxMean);
    }
    std::filesystem::path actual = name.filename();
    actual.replace_extension(".actual.png");
    std::error_code ec;
    std::filesystem::path shown = std::filesystem::absolute(actual, ec);
    if (!frame || !SurfaceRenderer::WritePng(frame, actual))
        return {false, "expect-screenshot " + name.string() + ": " + problem +
                           "; the frame could not be written"};
    return {false, "expect-screenshot " + name.string() + ": " + problem + "; the frame is in " +
                       (ec ? actual : shown).string()};
}

DriverRunner::Outcome DriverRunner::RunExtension(const DriverStep& step) {
    if (!step.extension || !step.extension->run) return {false, "step not handled"};
    DriverStepContext context{host_->GetWorld(), *session_, *transcript_,
                              [this](int64_t n) { Frames(n); }, scriptFolder_};
    DriverStepResult result = step.extension->run(context, step);
    return {result.ok, result.message};
}

void DriverRunner::Dump() {
    Transcript& out = *transcript_;
    scenario::ScenarioEngine* engine = session_->Engine();
    if (engine) {
        if (scenario::ScreenManager* screens = engine->Screens())
            for (scenario::ScreenView* screen : screens->Screens())
                if (screen->IsOpen()) out.Write("dump: screen open: " + screen->ScreenName());
        scenario::ScenarioPlace place = engine->CurrentPlace();
        out.Write("dump: scenario " + std::string(engine->IsPlaying() ? "playing" : "stopped") +
                  " at " + (place.sheet.empty() ? "-" : place.sheet) + " *" + place.label + " +" +
                  std::to_string(place.rowOffset));
        const scenario::ScenarioPage& page = engine->Page();
        if (page.HasText())
            out.Write(
                "dump: page: " + (page.NameText().empty() ? "" : "【" + page.NameText() + "】") +
                std::string(page.ShownText()));
    }
    out.Write("dump: buttons: " + VisibleButtons());
    for (const std::string& text : VisibleTexts()) out.Write("dump: text: " + text);
    if (engine) {
        const scenario::ScenarioParams& params = engine->Params();
        for (const std::string& name : params.ParameterNames())
            if (const scenario::ParamValue* v = params.Find(name))
                out.Write("dump: param: " + name + " = " + v->ToString());
    }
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
        if (!command) continue;
        for (const auto& row : sheet.Rows()) {
            std::string_view cell = row.Cell(command);
            if (cell.size() > 1 && cell[0] == '*') labels.emplace_back(cell.substr(1));
        }
    }
    return labels;
}

}  // namespace

int DriverRunner::RandomWalk(int steps, uint64_t seed, RandomWalkReport* report) {
    failure_.clear();
    RandomWalkReport local;
    RandomWalkReport& out = report ? *report : local;
    out = {};
    int step = 0;
    engine::LogCapture errors;
    errors.OnLine([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) out.errors.push_back({step, line.text});
    });
    std::string error;
    if (!Boot(options_.start, &error)) {
        failure_ = error;
        Teardown(false);
        return 2;
    }
    std::set<std::string> seen;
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
    auto notePlace = [&] {
        if (scenario::ScenarioEngine* engine = session_->Engine())
            if (engine->IsPlaying()) reach(engine->CurrentPlace().label);
    };

    std::mt19937_64 random(seed);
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
        size_t options = buttons.size() + choices.size();
        std::string prefix = "walk " + std::to_string(step) + ": ";
        if (options == 0) {
            transcript_->Write(prefix + "touch");
            Touch();
        } else if (size_t chosen = pick(options); chosen < buttons.size()) {
            transcript_->Write(prefix + "tap [" + buttons[chosen].label + "] " +
                               buttons[chosen].path);
            if (engine::Button* button = buttons[chosen].button.Get()) PressAt(*button, "tap");
        } else {
            size_t index = choices[chosen - buttons.size()];
            transcript_->Write(prefix + "choose [" + engine->Selections().Choices()[index].text +
                               "]");
            host_->GetWorld().PostUiEvent(
                [handle = engine::Handle<scenario::ScenarioEngine>(engine), index] {
                    if (handle) handle->Selections().Choose(index);
                });
        }
        for (int i = 0; i < 30; ++i) {
            Frame();
            notePlace();
        }
    }
    std::set<std::string> all;
    for (const std::string& label : ScenarioLabels(options_.game.dataFolder))
        if (all.insert(label).second && !seen.count(label)) out.unreached.push_back(label);
    jumps.Dispose();
    Teardown(true);
    return out.errors.empty() ? 0 : 1;
}

}  // namespace app
