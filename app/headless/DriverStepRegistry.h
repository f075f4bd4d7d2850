#pragma once
// The steps of the driver-script language: each has a name, a word count, a usage line, an
// optional reading of its words when the script is read, and what it does when it runs. The
// language's own steps (BuiltIn: time, input, pointer, story, expectations, output) are defined
// here as the app's are (App: the dialogs), one definition each; the runner only reads, dispatches
// and writes the transcript.
//
//   app::DriverStepRegistry steps;
//   steps.Add({.name = "coins", .minWords = 1, .maxWords = 1, .usage = "coins N",
//              .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
//                  if (w[0].empty()) return "no amount";
//                  return std::nullopt;
//              },
//              .run = [](app::DriverStepContext& c, const app::DriverStep& step) {
//                  c.out.Write("coins: " + step.words[0]);
//                  return app::DriverStepResult{};
//              }});
//   auto script = app::DriverScript::Parse(text, "x.script", &error, &steps);
//
// App() is the registry every `novel run` reads with, filled once on first use by
// RegisterAppDriverSteps (the app's own steps). The script reader looks in BuiltIn() first,
// so a built-in step name cannot be taken over; adding a name twice replaces the first. Not
// supported: steps that change the words of later steps, nested steps.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DateTime;
class VirtualHost;
class World;
}  // namespace engine

namespace services {
class ScriptedAdOutcomes;
class ScriptedAnalytics;
class ScriptedLocalNotifications;
}  // namespace services

namespace app {

class GameSession;
class LocalAssetHost;
class ServedRequestLog;
class SurfaceRenderer;
class Transcript;
struct DriverStep;

// The language's own steps by kind; a step of a registry other than BuiltIn() is Extension.
enum class StepKind {
    Clock,
    Wait,
    Frames,
    Pause,
    Restart,
    Tap,
    TapPath,
    Type,
    Touch,
    Drag,
    Wheel,
    Ad,
    Start,
    Jump,
    Set,
    Expect,
    ExpectText,
    ExpectNoText,
    ExpectPage,
    ExpectNotification,
    ExpectEvent,
    Dump,
    Screenshot,
    ExpectScreenshot,
    Echo,
    Extension,  // a step an app added
};

// What a running step may use; valid for the step only.
struct DriverStepContext {
    engine::World& world;
    GameSession& session;
    Transcript& out;
    std::function<void(int64_t)> frames;  // runs that many frames
    std::filesystem::path scriptFolder;
    // The runner's own parts, which the built-in steps drive.
    engine::VirtualHost& host;
    double framesPerSecond;
    services::ScriptedAdOutcomes& ads;
    const services::ScriptedLocalNotifications& notifications;
    const services::ScriptedAnalytics& analytics;
    std::function<SurfaceRenderer&()> renderer;  // made on first use; goes with the World
    // Ends the game as the process would and boots it again with the wall clock at `at`
    // (false, with the error, when it cannot start). Afterwards only `out` is still valid.
    std::function<bool(const engine::DateTime& at, std::string* error)> restart;
    // The asset host of `novel run --serve` and its request lines; null without one.
    LocalAssetHost* served = nullptr;
    ServedRequestLog* servedLog = nullptr;
};

struct DriverStepResult {
    bool ok = true;
    std::string message;  // why the step failed
};

struct DriverStepDefinition {
    std::string name;
    int minWords = 0;
    int maxWords = -1;  // -1: any number
    std::string usage;
    // The problem with the words, found when the script is read (status 2), or nullopt; the
    // usage is added to the message.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> check = nullptr;
    std::function<DriverStepResult(DriverStepContext&, const DriverStep&)> run;
    // Reads the words into the step's typed fields (seconds, time, ...) when the script is
    // read; the whole message when they do not read, or nullopt.
    std::function<std::optional<std::string>(DriverStep&)> read = nullptr;
    StepKind kind = StepKind::Extension;  // what the built-in ones are
};

class DriverStepRegistry {
public:
    static DriverStepRegistry& App();
    // The language's own steps, filled once on first use.
    static const DriverStepRegistry& BuiltIn();

    void Add(DriverStepDefinition definition);
    const DriverStepDefinition* Find(const std::string& name) const;
    std::vector<std::string_view> Names() const;

private:
    std::map<std::string, DriverStepDefinition, std::less<>> steps_;
};

// The app's own steps (dialogs); defined with them.
void RegisterAppDriverSteps(DriverStepRegistry& registry);
// The language's own steps, by theme.
void RegisterBuiltInDriverSteps(DriverStepRegistry& registry);

}  // namespace app
