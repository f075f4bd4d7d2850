#pragma once
// Driver-script steps that the app adds to the language without the script reader or the
// runner knowing the game: each has a name, a word count, a usage line, an optional check
// of its words when the script is read, and what it does when it runs.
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
// RegisterAppDriverSteps (the app's own steps). A built-in step name cannot be taken over;
// adding a name twice replaces the first. Not supported: steps that change the words of
// later steps, nested steps.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

class GameSession;
class Transcript;
struct DriverStep;

// What a running extension step may use; valid for the step only.
struct DriverStepContext {
    engine::World& world;
    GameSession& session;
    Transcript& out;
    std::function<void(int64_t)> frames;  // runs that many frames
    std::filesystem::path scriptFolder;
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
    // The problem with the words, found when the script is read (status 2), or nullopt.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> check;
    std::function<DriverStepResult(DriverStepContext&, const DriverStep&)> run;
};

class DriverStepRegistry {
public:
    static DriverStepRegistry& App();

    void Add(DriverStepDefinition definition);
    const DriverStepDefinition* Find(const std::string& name) const;

private:
    std::map<std::string, DriverStepDefinition, std::less<>> steps_;
};

// The app's own steps (dialogs); defined with them.
void RegisterAppDriverSteps(DriverStepRegistry& registry);

}  // namespace app
