#pragma once
// Narration (a row with only Text) and character lines (Command empty, Arg1 a character
// label, Arg2 its pattern, Text): shows a page and holds until the player goes on. A
// character line shows the character setting's display name in the name box.
//
//   ,Akari,Smile,,,,,おはよう！,Voice/akari_001,        -> name box "あかり", her voice plays
//   ,,,,,,,どちらにしよう？,,NoWait                      -> the choices below come up at once
//
// Voice: a sound played through the sound manager as the voice of the row's character label
// (empty for narration), cutting that label's previous voice; not started while skipping.
// PageCtrl: empty waits for the player's tap; "NoWait" goes on as soon as the whole text is
// shown and leaves the page on screen (a question above a choice). Any other value is logged
// when the sheet is built and reported by lint, and the row waits for the tap. A character
// line without text shows no page (its voice still plays). Not supported: drawing the
// character (the graphic commands do that), text that continues a page.
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandText : public ScenarioCommand {
public:
    static constexpr std::string_view kNoWait = "NoWait";

    CommandText(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    bool Wait(ScenarioEngine& engine) override;
    bool MayWait() const override { return !Row().Text().empty(); }
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

    std::string_view CharacterLabel() const { return Row().Arg(1); }
    const std::string& NameText() const { return nameText_; }

private:
    std::string PageCtrlProblem() const;

    std::string nameText_;
    bool noWait_ = false;
};

}  // namespace scenario
