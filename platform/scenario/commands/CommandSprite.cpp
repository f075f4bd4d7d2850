/*
 * Resolves a row's picture and layer against the setting sheets once, at construction, and later
 * draws from the stored results. The name checks sit in Problems, which the constructor logs and
 * Lint appends to its list, so both give the same messages. A name problem does not stop the
 * command from being built.
 */
#include "platform/scenario/commands/CommandSprite.h"

#include "platform/engine/Log.h"
#include "platform/scenario/commands/GraphicRowArgs.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

// The initialisers rely on the order of the members in the class: label_ falls back to name_, and
// layerGiven_ tests layer_, so each must be declared after the one it reads.
CommandSprite::CommandSprite(const CommandRow& row, const SettingSheets& settings)
    : CommandGraphic(row),
      name_(row.ParseCell<std::string>("Arg1")),
      label_(row.IsEmpty("Arg2") ? name_ : std::string(row.Arg(2))),
      layer_(row.Arg(3)),
      layerGiven_(!layer_.empty()),
      fadeTime_(GraphicRowArgs::FadeTime(row)),
      position_(GraphicRowArgs::PositionOf(row)) {
    if (!layerGiven_)
        if (const LayerSetting* layer = settings.DefaultLayer(LayerType::Sprite))
            layer_ = layer->name;
    if (const FileSetting* file = settings.Graphic(label_)) fileName_ = file->fileName;
    // Runs after the default layer is filled in; earlier, a row with an empty Arg3 would be
    // reported as having no Sprite layer.
    for (const std::string& problem : Problems(settings)) engine::Log::Error(problem);
}

std::vector<std::string> CommandSprite::Problems(const SettingSheets& settings) const {
    std::vector<std::string> problems;
    // Names of a setting sheet skipped for its header were reported there, once.
    if (!settings.HasFile(label_) && !settings.FileWasRefused(label_))
        problems.push_back(ToErrorString(label_ + " is not contained in file setting"));
    // A layer named in Arg3 is looked up by name; an empty Arg3 is a problem only if no default
    // layer was found.
    if (layerGiven_ && !settings.HasLayer(layer_) && !settings.LayerWasRefused(layer_))
        problems.push_back(ToErrorString(layer_ + " is not contained in layer setting"));
    else if (!layerGiven_ && layer_.empty() && !settings.LayersWereRefused())
        problems.push_back(ToErrorString("no Sprite layer in layer setting"));
    return problems;
}

void CommandSprite::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (std::string& problem : Problems(context.settings)) problems.push_back(std::move(problem));
}

void CommandSprite::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics) return;
    // The position is applied after drawing because an empty coordinate keeps the value the drawn
    // object already has.
    if (engine::SceneObject* drawn = graphics->Draw(layer_, name_, {fileName_, fadeTime_}))
        position_.ApplyTo(*drawn);
}

std::vector<std::string> CommandSprite::Pictures() const {
    if (fileName_.empty()) return {};
    return {fileName_};
}

}  // namespace scenario
