#pragma once
// Narration (a row with only Text) and character lines (Command empty, Arg1 a character
// label, Arg2 its pattern, Text): shows a page and holds until the player goes on. A
// character line shows the character setting's display name in the name box.
//
//   ,Akari,Smile,,,,,おはよう！      -> name box "あかり", text "おはよう！"
//
// A character line without text shows no page. Not supported: drawing the character
// (the graphic commands do that).
#include "platform/scenario/ScenarioCommand.h"

namespace scenario {

class CommandText : public ScenarioCommand {
public:
    CommandText(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    bool Wait(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

    std::string_view CharacterLabel() const { return Row().Arg(1); }
    const std::string& NameText() const { return nameText_; }

private:
    std::string nameText_;
};

}  // namespace scenario
