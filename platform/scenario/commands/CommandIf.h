#pragma once
// If / ElseIf / Else / EndIf: Arg1 of If and ElseIf is a condition over the parameters
// ("Money >= 100 && !flag1"). Blocks nest; the parser links each If to its branches and
// its EndIf, and an unmatched one is a sheet error. A condition that fails to evaluate
// (one error line) counts as false; so does one that cannot be read (the row's error is
// reported when the sheet loads, and the stand-in the parser puts there keeps the block
// whole, so its Else and EndIf are not strays).
//
//   If,     Money >= 100
//   ...                      runs when true
//   ElseIf, flag1
//   ...
//   Else
//   ...
//   EndIf
#include <optional>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/params/Expression.h"

namespace scenario {

class CommandIf : public ScenarioCommand {
public:
    enum class Kind { If, ElseIf, Else, EndIf };

    CommandIf(const CommandRow& row, Kind kind);
    // An If or ElseIf whose condition did not parse: it never holds.
    struct Unreadable {};
    CommandIf(const CommandRow& row, Kind kind, Unreadable) : ScenarioCommand(row), kind_(kind) {}

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;
    void NextCommands(const ScenarioScript& script, size_t self,
                      std::vector<size_t>& next) const override;

    Kind GetKind() const { return kind_; }
    // Null for Else and EndIf.
    const Expression* Condition() const { return condition_ ? &*condition_ : nullptr; }

    // Linking (the parser), on the If: `branch` is the ElseIf, Else or EndIf at `index`.
    void AddBranch(CommandIf* branch, size_t index);
    bool HasElse() const { return hasElse_; }
    // Where the block goes on when done: after its EndIf, or the sheet's end without one.
    void Close(size_t after);

private:
    bool Holds(ScenarioEngine& engine) const;

    Kind kind_;
    std::optional<Expression> condition_;
    size_t index_ = 0;  // own place in the script
    static constexpr size_t kUnlinked = static_cast<size_t>(-1);
    size_t after_ = kUnlinked;  // where a finished branch goes on
    // On the If: its ElseIf and Else rows in order.
    std::vector<CommandIf*> branches_;
    bool hasElse_ = false;
};

}  // namespace scenario
