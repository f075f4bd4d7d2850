#pragma once
// The base of one scenario command, built from its sheet row. Each command is one class:
// its constructor parses the row (throwing CommandRowError), DoCommand runs it, JumpLabels
// names the labels it may jump to (checked when the sheet loads), Lint checks the names it
// uses against the authored data, and Wait holds the scenario while it returns true.
//
//   class CommandShake : public scenario::ScenarioCommand {
//   public:
//       explicit CommandShake(const CommandRow& row)
//           : ScenarioCommand(row), seconds_(row.ParseCellOptional<float>("Arg1", 0.5f)) {}
//       void DoCommand(ScenarioEngine& engine) override { ... }
//   };
//
// A command whose registration waits for the trigger (CommandRegistration, set by the table
// that built it) gets the engine's stock wait step placed after it: the scenario then holds
// until the custom input trigger is set. ExtraCommandIds answers "WaitCustom" for it unless
// the class overrides it; a command built without a registration may return the id itself.
//
// For the lint's check of loops that never wait, a command tells whether it may hold the
// story (MayWait: every command that overrides Wait says so, or loops through it are
// reported) and which commands can run after it (NextCommands: by default the next one and
// the targets of JumpLabels; when it waits for the trigger only the next one, the wait step,
// which jumps when the wait is over).
// Commands are owned by the engine's script and live until the sheets are rebuilt; they
// must not keep pointers to scene objects that may die first (use engine::Handle).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/commands/CommandRegistration.h"
#include "platform/scenario/commands/CommandRow.h"

namespace scenario {

class ScenarioEngine;
class ScenarioParams;
class SettingSheets;

// What a command's lint may look names up in.
class ScenarioScript;

struct LintContext {
    const ScenarioParams& params;
    const SettingSheets& settings;
    // For labels a command reads but does not report as jump labels; null when unknown.
    const ScenarioScript* script = nullptr;
};

class ScenarioCommand {
public:
    explicit ScenarioCommand(CommandRow row) : row_(std::move(row)) {}
    virtual ~ScenarioCommand() = default;
    ScenarioCommand(const ScenarioCommand&) = delete;
    ScenarioCommand& operator=(const ScenarioCommand&) = delete;

    virtual void DoCommand(ScenarioEngine& engine) = 0;
    virtual std::vector<std::string> ExtraCommandIds() const;
    virtual std::vector<std::string> JumpLabels() const { return {}; }
    // Called right after DoCommand and then once per frame while it returns true.
    virtual bool Wait(ScenarioEngine& /*engine*/) { return false; }
    // Appends "file:line: message" texts for names the authored data does not know.
    virtual void Lint(const LintContext& /*context*/,
                      std::vector<std::string>& /*problems*/) const {}
    virtual bool MayWait() const { return false; }
    // The parameter this command checks for the rows after it, which spend it (a gate such as
    // a stamina check); empty for none. A story resumed below it, under the same label and
    // before any row that writes that parameter, passes the check again first.
    virtual std::string_view GuardedParam() const { return {}; }
    // Whether running this command may assign the parameter `name`.
    virtual bool WritesParam(std::string_view /*name*/) const { return false; }
    // Appends the indices (in `script`, where this command is at `self`) that can run next.
    virtual void NextCommands(const ScenarioScript& script, size_t self,
                              std::vector<size_t>& next) const;

    const CommandRow& Row() const { return row_; }
    std::string ToErrorString(std::string_view message) const { return row_.ErrorAt(message); }

    // Whether the parser places the stock wait step after it: its registration says so, or
    // its ExtraCommandIds name "WaitCustom".
    bool WaitsForTrigger() const;
    // Null for a command built outside a registration table.
    const CommandRegistration* Registration() const { return registration_; }
    void SetRegistration(const CommandRegistration& registration) { registration_ = &registration; }

private:
    CommandRow row_;
    const CommandRegistration* registration_ = nullptr;
};

}  // namespace scenario
