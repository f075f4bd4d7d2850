/*
 * Resolves a label to a picture at build time and shows it as a full change of scene:
 * announcement, event mode, characters out, picture in. The constructor and Lint both take their
 * messages from Problems, one for the log and one for the report.
 */
#include "platform/scenario/commands/CommandBgEvent.h"

#include "platform/engine/Log.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace scenario {

CommandBgEvent::CommandBgEvent(const CommandRow& row, const SettingSheets& settings)
    : CommandGraphic(row),
      label_(row.ParseCell<std::string>("Arg1")),
      fadeTime_(GraphicRowArgs::FadeTime(row)),
      position_(GraphicRowArgs::PositionOf(row)) {
    if (const FileSetting* file = settings.Graphic(label_)) fileName_ = file->fileName;
    for (const std::string& problem : Problems(settings)) engine::Log::Error(problem);
}

std::vector<std::string> CommandBgEvent::Problems(const SettingSheets& settings) const {
    // A label of a files sheet skipped for its header was reported there, once.
    if (settings.HasFile(label_) || settings.FileWasRefused(label_)) return {};
    return {ToErrorString(label_ + " is not contained in file setting")};
}

void CommandBgEvent::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (std::string& problem : Problems(context.settings)) problems.push_back(std::move(problem));
}

std::vector<std::string> CommandBgEvent::Pictures() const {
    if (fileName_.empty()) return {};
    return {fileName_};
}

void CommandBgEvent::DoCommand(ScenarioEngine& engine) {
    GraphicManager* graphics = GraphicRowArgs::Graphics(engine, *this);
    if (!graphics) return;
    // Passes the label, not the file name, so listeners work with the names of the setting sheet.
    graphics->AnnounceEventPicture(label_);
    graphics->SetEventMode(true);
    graphics->FadeOutAllCharacters(fadeTime_);
    // The empty layer name asks for the default Bg layer. The characters get the same fade time,
    // so both fades last equally long.
    if (engine::SceneObject* drawn = graphics->DrawBackground({}, {fileName_, fadeTime_}))
        position_.ApplyTo(*drawn);
}

}  // namespace scenario
