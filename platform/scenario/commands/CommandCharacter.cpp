/*
 * Looks up a character's picture and layer when the row is built, then draws the picture under the
 * character's label when it plays. The constructor fills the fields first and Problems judges the
 * result, both for the log and for Lint. DoCommand uses the resolved values only.
 */
#include "platform/scenario/commands/CommandCharacter.h"

#include "platform/engine/Log.h"
#include "platform/scenario/commands/GraphicRowArgs.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

// layerGiven_ is computed from layer_, so layer_ must stay declared before it in the class.
CommandCharacter::CommandCharacter(const CommandRow& row, const SettingSheets& settings)
    : CommandGraphic(row),
      label_(row.ParseCell<std::string>("Arg1")),
      pattern_(row.Arg(2)),
      layer_(row.Arg(3)),
      layerGiven_(!layer_.empty()),
      fadeTime_(GraphicRowArgs::FadeTime(row)),
      position_(GraphicRowArgs::PositionOf(row)) {
    // Fills in the default layer. layerGiven_ stays false, so Problems can still tell a default
    // from a written name.
    if (!layerGiven_)
        if (const LayerSetting* layer = settings.DefaultLayer(LayerType::Character))
            layer_ = layer->name;
    if (const CharacterSetting* character = settings.Character(label_, pattern_))
        fileName_ = character->fileName;
    // Must come last, because Problems reads fileName_ and layer_ as resolved above.
    for (const std::string& problem : Problems(settings)) engine::Log::Error(problem);
}

// Reports at most one character problem, the first of unknown label, unknown pattern and missing
// picture, and at most one layer problem.
std::vector<std::string> CommandCharacter::Problems(const SettingSheets& settings) const {
    std::vector<std::string> problems;
    // Names of a setting sheet skipped for its header were reported there, once.
    if (!settings.HasCharacter(label_)) {
        if (!settings.CharacterWasRefused(label_))
            problems.push_back(ToErrorString(label_ + " is not contained in character setting"));
    } else if (!settings.Character(label_, pattern_))
        problems.push_back(ToErrorString(label_ + " has no pattern " + pattern_));
    else if (fileName_.empty())
        problems.push_back(ToErrorString(label_ + " has no picture in character setting"));
    if (layerGiven_ && !settings.HasLayer(layer_) && !settings.LayerWasRefused(layer_))
        problems.push_back(ToErrorString(layer_ + " is not contained in layer setting"));
    else if (!layerGiven_ && layer_.empty() && !settings.LayersWereRefused())
        problems.push_back(ToErrorString("no Character layer in layer setting"));
    return problems;
}

void CommandCharacter::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (std::string& problem : Problems(context.settings)) problems.push_back(std::move(problem));
}

void CommandCharacter::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics) return;
    if (engine::SceneObject* drawn = graphics->Draw(layer_, label_, {fileName_, fadeTime_}))
        position_.ApplyTo(*drawn);
}

std::vector<std::string> CommandCharacter::Pictures() const {
    if (fileName_.empty()) return {};
    return {fileName_};
}

}  // namespace scenario
