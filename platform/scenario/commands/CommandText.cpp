/*
 * Shows one page of text with its voice and holds the scenario as the row's page control asks. The
 * constructor settles the name to show, DoCommand enters the page, starts the voice and shows the
 * text in that order, and Wait then asks the page whether to go on holding. A row without text
 * leaves the page alone and never waits.
 */
#include "platform/scenario/commands/CommandText.h"

#include "platform/engine/Log.h"
#include "platform/engine/NameSuggestion.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

CommandText::CommandText(const CommandRow& row, const SettingSheets& settings)
    : ScenarioCommand(row), noWait_(row.PageCtrl() == kNoWait) {
    std::string_view label = row.Arg(1);
    if (!label.empty()) {
        std::string_view shown = settings.DisplayName(label);
        // A label with no display name is shown as written; a row with no label keeps nameText_
        // empty.
        nameText_ = shown.empty() ? label : shown;
    }
    if (std::string problem = PageCtrlProblem(); !problem.empty()) engine::Log::Error(problem);
}

// Returns an empty string when there is nothing to report, which both the constructor and Lint
// test for.
std::string CommandText::PageCtrlProblem() const {
    std::string_view control = Row().PageCtrl();
    if (control.empty() || control == kNoWait) return {};
    return ToErrorString("PageCtrl: '" + std::string(control) +
                         "' is not a page control (leave it empty, or NoWait)");
}

void CommandText::DoCommand(ScenarioEngine& engine) {
    // First: skip stops at an unread page before its voice is passed over.
    if (!Row().Text().empty()) engine.EnterPage(Row());
    // Before the page begins, so that whoever watches the page (the lip sync) already hears it.
    if (!Row().Voice().empty() && !engine.IsSkip()) {
        if (SoundManager* sound = ScenarioServices::Sound(engine))
            sound->PlayVoice(CharacterLabel(), Row().Voice());
        else
            engine::Log::Error(ToErrorString("no sound manager to play the voice with"));
    }
    // Comes after the voice, so that a row with a voice but no text still plays it.
    if (Row().Text().empty()) return;
    engine.ShowText(CharacterLabel(), nameText_, Row().Text(), Row().Voice());
}

// Without NoWait the row holds while the page is open. With NoWait it holds while text is being
// sent or an open page has parts left: a page of two parts holds through the first and lets go
// once the second has been sent, even if the page is still open.
bool CommandText::Wait(ScenarioEngine& engine) {
    if (Row().Text().empty()) return false;
    ScenarioPage& page = engine.Page();
    // Skip finishes the page first, so the result below reflects its state after these calls.
    if (engine.IsSkip()) {
        page.ShowAll(engine.Now());
        page.End();
    }
    // A question in several parts brings its choices up once its last part is shown.
    return noWait_ ? page.IsSending() || (page.IsOpen() && !page.IsLastPart()) : page.IsOpen();
}

void CommandText::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    if (std::string problem = PageCtrlProblem(); !problem.empty())
        problems.push_back(std::move(problem));
    std::string label(CharacterLabel());
    std::string pattern(Row().Arg(2));
    // Without a label there is no character to check, so a pattern in Arg2 is ignored here.
    if (label.empty()) return;
    std::vector<std::string_view> known;
    if (!context.settings.HasCharacter(label)) {
        if (context.settings.CharacterWasRefused(label)) return;
        for (const CharacterSetting& c : context.settings.Characters()) known.push_back(c.label);
        problems.push_back(ToErrorString("character '" + label +
                                         "' is not in the character setting" +
                                         engine::NameSuggestion::Hint(label, known)));
    } else if (!pattern.empty() && !context.settings.Character(label, pattern)) {
        // Suggestions for a pattern come only from this character's own entries, as another
        // character's pattern would not fit the row.
        for (const CharacterSetting& c : context.settings.Characters())
            if (c.label == label) known.push_back(c.pattern);
        problems.push_back(ToErrorString("character '" + label + "' has no pattern '" + pattern +
                                         "'" + engine::NameSuggestion::Hint(pattern, known)));
    }
}

}  // namespace scenario
