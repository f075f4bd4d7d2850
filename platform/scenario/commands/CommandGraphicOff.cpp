/*
 * Serves three row kinds with one class: kind_ picks the removal call, and the fade time is read
 * alike for all of them. The row is checked for its name when built, while an unknown character is
 * reported by Lint only.
 */
#include "platform/scenario/commands/CommandGraphicOff.h"

#include "platform/scenario/commands/GraphicRowArgs.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

// FadeOut takes no name, so Arg1 is not parsed for it and name_ stays empty.
CommandGraphicOff::CommandGraphicOff(const CommandRow& row, Kind kind)
    : ScenarioCommand(row),
      kind_(kind),
      name_(kind == Kind::FadeOut ? std::string() : row.ParseCell<std::string>("Arg1")),
      fadeTime_(GraphicRowArgs::FadeTime(row)) {}

void CommandGraphicOff::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    if (kind_ == Kind::CharacterOff && !context.settings.HasCharacter(name_) &&
        !context.settings.CharacterWasRefused(name_))
        problems.push_back(ToErrorString(name_ + " is not contained in character setting"));
}

void CommandGraphicOff::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics) return;
    switch (kind_) {
        case Kind::SpriteOff:
            graphics->Remove(name_, fadeTime_);
            break;
        case Kind::CharacterOff:
            // Looks only in the Character group, unlike SpriteOff, which passes the name without a
            // group.
            graphics->RemoveFromGroup(LayerType::Character, name_, fadeTime_);
            break;
        case Kind::FadeOut:
            graphics->FadeOutAllCharacters(fadeTime_);
            break;
    }
}

}  // namespace scenario
