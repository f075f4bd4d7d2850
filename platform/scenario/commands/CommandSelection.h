#pragma once
// Selection: one choice (Arg1 the label it jumps to, Text what the player reads).
// Consecutive Selection rows form one set; the last of the run shows it and holds the
// scenario until a choice is made or the set is closed.
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandSelection : public ScenarioCommand {
public:
    explicit CommandSelection(const CommandRow& row);

    void DoCommand(ScenarioEngine& engine) override;
    bool Wait(ScenarioEngine& engine) override;
    std::vector<std::string> JumpLabels() const override { return {label_}; }
    // The set shows (and waits) at its last row; the rows before it only go on to the next.
    bool MayWait() const override { return showsChoices_; }
    void NextCommands(const ScenarioScript& /*script*/, size_t self,
                      std::vector<size_t>& next) const override {
        next.push_back(self + 1);
    }

    // The parser clears it on every row of a run but the last.
    void SetShowsChoices(bool shows) { showsChoices_ = shows; }
    bool ShowsChoices() const { return showsChoices_; }

private:
    std::string label_;
    bool showsChoices_ = true;
};

}  // namespace scenario
