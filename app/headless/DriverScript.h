#pragma once
// A driver script read into steps, checked before anything runs: one step per line, `#`
// starts a comment (outside quotes), words are separated by spaces, and a value with spaces
// is written in double quotes (`\"` and `\\` inside). The language is in
// docs/driver-scripts.md.
//
//   std::string error;
//   auto script = app::DriverScript::Parse(text, "demo.script", &error);
//   if (!script) { std::fprintf(stderr, "%s\n", error.c_str()); return 2; }
//   for (const app::DriverStep& step : script->Steps()) ...
//
// Every step is a definition of a DriverStepRegistry: the language's own come from
// DriverStepRegistry::BuiltIn() (TimeSteps, InputSteps, StorySteps, ExpectSteps, OutputSteps),
// the ones the app adds from `extra` (DialogSteps).
// An unknown step, a wrong number of words, or a number, time or outcome that does not read
// is an error "demo.script:12: message"; the first one stops the parse.
// Not supported: includes, variables, loops.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/DriverStepRegistry.h"
#include "platform/engine/DateTime.h"
#include "platform/services/ScriptedAdOutcomes.h"

namespace app {

struct DriverStep {
    StepKind kind = StepKind::Echo;
    int line = 0;
    std::string source;              // the line as written, for messages
    std::vector<std::string> words;  // after the step's name, quotes removed
    double seconds = 0;              // wait, pause, restart; minutes for expect-notification
    int64_t count = 0;               // frames; the id of expect-notification
    bool none = false;               // expect-notification ID none
    engine::DateTime time;           // clock
    services::AdKind adKind = services::AdKind::Rewarded;
    services::AdOutcome adOutcome = services::AdOutcome::Reward;
    std::map<std::string, std::string> parameters;    // expect-event KEY=VALUE
    double tolerance = 0;                             // expect-screenshot
    const DriverStepDefinition* extension = nullptr;  // Extension; owned by its registry
    // What runs the step, built in or added; owned by its registry.
    const DriverStepDefinition* definition = nullptr;
};

class DriverScript {
public:
    // Steps that are not built in are looked up in `extra` (which must outlive the script).
    static std::optional<DriverScript> Parse(
        std::string_view text, std::string_view name, std::string* error,
        const DriverStepRegistry* extra = &DriverStepRegistry::App());
    static std::optional<DriverScript> Load(
        const std::filesystem::path& file, std::string* error,
        const DriverStepRegistry* extra = &DriverStepRegistry::App());

    const std::string& Name() const { return name_; }
    // The folder of the script file (the name's parent); relative paths of steps start here.
    std::filesystem::path Folder() const;
    const std::vector<DriverStep>& Steps() const { return steps_; }

    // "name:line: message", the form of every script error.
    std::string Where(const DriverStep& step) const;
    // The words of one line; false (with `error`) on an unterminated quote.
    static bool SplitWords(std::string_view line, std::vector<std::string>& words,
                           std::string& error);

private:
    std::string name_;
    std::vector<DriverStep> steps_;
};

}  // namespace app
