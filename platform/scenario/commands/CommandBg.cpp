/*
 * Resolves a label to a picture file when the row is built and draws that file as a background
 * when the row plays. The constructor and Lint share Problems, so the log and the lint report
 * carry the same wording. DoCommand works from the stored fields and does not go back to the
 * setting sheets.
 */
#include "platform/scenario/commands/CommandBg.h"

#include "platform/engine/Log.h"
#include "platform/scenario/commands/GraphicRowArgs.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

CommandBg::CommandBg(const CommandRow& row, const SettingSheets& settings)
    : CommandGraphic(row),
      label_(row.ParseCell<std::string>("Arg1")),
      layer_(row.Arg(3)),
      fadeTime_(GraphicRowArgs::FadeTime(row)),
      position_(GraphicRowArgs::PositionOf(row)) {
    // Stays empty for an unknown label, which Pictures takes as nothing to preload.
    if (const FileSetting* file = settings.Graphic(label_)) fileName_ = file->fileName;
    for (const std::string& problem : Problems(settings)) engine::Log::Error(problem);
}

std::vector<std::string> CommandBg::Problems(const SettingSheets& settings) const {
    std::vector<std::string> problems;
    // Names of a setting sheet skipped for its header were reported there, once.
    if (!settings.HasFile(label_) && !settings.FileWasRefused(label_))
        problems.push_back(ToErrorString(label_ + " is not contained in file setting"));
    // An empty layer stands for the default one, so only a written name is checked, and against
    // the Bg layers.
    if (!layer_.empty() && !settings.HasLayer(layer_, LayerType::Bg) &&
        !settings.LayerWasRefused(layer_))
        problems.push_back(ToErrorString(layer_ + " is not contained in layer setting"));
    return problems;
}

void CommandBg::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (std::string& problem : Problems(context.settings)) problems.push_back(std::move(problem));
}

void CommandBg::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics) return;
    graphics->SetEventMode(false);
    // A null result means there is no object to place, so the position is skipped.
    if (engine::SceneObject* drawn = graphics->DrawBackground(layer_, {fileName_, fadeTime_}))
        position_.ApplyTo(*drawn);
}

std::vector<std::string> CommandBg::Pictures() const {
    if (fileName_.empty()) return {};
    return {fileName_};
}

}  // namespace scenario
