/*
 * Runs If blocks as jumps over a flat list of commands. The If row holds the links: it tests its
 * own condition, then its branches in order, and sends the engine to the body of the first that
 * holds. AddBranch and Close must have run before play, since they supply the indices used here.
 * DoCommand and NextCommands describe the same flow, so a change to one needs the other changed
 * too.
 */
#include "platform/scenario/commands/CommandIf.h"

#include "platform/engine/Log.h"
#include "platform/scenario/commands/ParamNameCheck.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

CommandIf::CommandIf(const CommandRow& row, Kind kind) : ScenarioCommand(row), kind_(kind) {
    if (kind == Kind::If || kind == Kind::ElseIf) {
        std::string error;
        condition_ = Expression::ParseCondition(row.ParseCell<std::string>("Arg1"), error);
        if (!condition_) throw CommandRowError(row.ErrorAt("Arg1: " + error));
    }
}

void CommandIf::AddBranch(CommandIf* branch, size_t index) {
    branch->index_ = index;
    if (branch->kind_ == Kind::Else) hasElse_ = true;
    branches_.push_back(branch);
}

void CommandIf::Close(size_t after) {
    after_ = after;
    // The branches need the exit too: an ElseIf or Else row that is reached leaves the block
    // through it.
    for (CommandIf* branch : branches_) branch->after_ = after;
}

bool CommandIf::Holds(ScenarioEngine& engine) const {
    if (!condition_) return false;
    std::string error;
    std::optional<bool> value = condition_->EvaluateCondition(engine.Params(), error);
    if (!value) engine::Log::Error(ToErrorString(error));
    return value.value_or(false);
}

void CommandIf::DoCommand(ScenarioEngine& engine) {
    switch (kind_) {
        case Kind::If:
            // With If at 10, Else at 13 and EndIf at 16, a true condition plays on at 11 until the
            // Else jumps to 17; a false one goes to 14.
            if (Holds(engine)) return;
            for (CommandIf* branch : branches_) {
                if (branch->kind_ == Kind::Else || branch->Holds(engine)) {
                    engine.GoToCommand(branch->index_ + 1);
                    return;
                }
            }
            if (after_ != kUnlinked) engine.GoToCommand(after_);
            return;
        case Kind::ElseIf:
        case Kind::Else:
            // Reached by finishing the branch above: the block is done. One the parser could
            // not link (reported) does nothing.
            if (after_ != kUnlinked) engine.GoToCommand(after_);
            return;
        case Kind::EndIf:
            return;
    }
}

void CommandIf::NextCommands(const ScenarioScript& /*script*/, size_t self,
                             std::vector<size_t>& next) const {
    switch (kind_) {
        case Kind::If:
            next.push_back(self + 1);
            for (const CommandIf* branch : branches_) next.push_back(branch->index_ + 1);
            // Only a block without Else can end with no branch taken.
            if (!hasElse_ && after_ != kUnlinked) next.push_back(after_);
            return;
        case Kind::ElseIf:
        case Kind::Else:
            next.push_back(after_ != kUnlinked ? after_ : self + 1);
            return;
        case Kind::EndIf:
            next.push_back(self + 1);
            return;
    }
}

void CommandIf::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    if (!condition_) return;
    for (const std::string& name : condition_->ReferencedNames())
        ParamNameCheck::Parameter(*this, context, name, problems);
}

}  // namespace scenario
