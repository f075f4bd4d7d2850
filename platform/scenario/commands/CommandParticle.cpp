/*
 * Resolves a particle label to a template path once, when the row is built, and draws that
 * template when the row runs. The constructor and Lint share one check, Problems, so the build log
 * and lint give the same texts. An unknown label does not stop the build: the template path stays
 * empty, and that emptiness is what DoCommand and Templates test. An empty Arg1 does stop it,
 * because ParseCell throws.
 */
#include "platform/scenario/commands/CommandParticle.h"

#include "platform/engine/Log.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

CommandParticle::CommandParticle(const CommandRow& row, const SettingSheets& settings)
    : CommandGraphic(row),
      label_(row.ParseCell<std::string>("Arg1")),
      layer_(row.Arg(3)),
      position_(GraphicRowArgs::PositionOf(row)) {
    if (const ParticleSetting* particle = settings.Particle(label_))
        templatePath_ = particle->templatePath;
    // Comes after the initializer list because Problems reads label_ and layer_.
    for (const std::string& problem : Problems(settings)) engine::Log::Error(problem);
}

std::vector<std::string> CommandParticle::Problems(const SettingSheets& settings) const {
    std::vector<std::string> problems;
    // Names of a setting sheet skipped for its header were reported there, once.
    if (!settings.Particle(label_) && !settings.ParticleWasRefused(label_))
        problems.push_back(ToErrorString(label_ + " is not contained in file setting"));
    // The two layer tests exclude each other, so a row yields at most two problems: one for the
    // label and one for the layer.
    if (!layer_.empty() && !settings.HasLayer(layer_) && !settings.LayerWasRefused(layer_))
        problems.push_back(ToErrorString(layer_ + " is not contained in layer setting"));
    else if (layer_.empty() && !settings.DefaultLayer(LayerType::Sprite) &&
             !settings.LayersWereRefused())
        problems.push_back(ToErrorString("no Sprite layer in layer setting"));
    return problems;
}

void CommandParticle::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (std::string& problem : Problems(context.settings)) problems.push_back(std::move(problem));
}

std::vector<std::string> CommandParticle::Templates() const {
    if (templatePath_.empty()) return {};
    return {templatePath_};
}

void CommandParticle::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics || templatePath_.empty()) return;
    // The default layer as it is now: a chapter may have rebuilt the layers since the build.
    const std::string layer =
        layer_.empty() ? graphics->DefaultLayerName(LayerType::Sprite) : layer_;
    // The position is applied to the returned object, so it has to follow the draw; a null result
    // leaves nothing to place.
    if (engine::SceneObject* drawn = graphics->DrawParticle(layer, label_, templatePath_))
        position_.ApplyTo(*drawn);
}

}  // namespace scenario
