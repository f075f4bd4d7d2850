#pragma once
// Sprite: draws a picture of the file setting as a named object on a layer; SpriteOff
// removes it again.
//
//   Sprite, Letter                  -> object "Letter", picture "Letter", default Sprite layer
//   Sprite, Note1, NoteOpen, Front,,, 0.5
//                                   -> object "Note1" showing "NoteOpen" on layer "Front"
//
// Arg1 object name (required), Arg2 file label (default Arg1), Arg3 layer of any type
// (default: the Sprite group's default layer), Arg4 and Arg5 the position (X, Y), Arg6 fade
// seconds (default 0.2). Drawing the name again with another label replaces the picture in
// place. Unknown labels and layers are logged when the sheet is built and reported by lint.
// Not supported: patterns of the label.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/GraphicRowArgs.h"

namespace scenario {

class CommandSprite : public CommandGraphic {
public:
    CommandSprite(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

    // The picture it draws (empty for an unknown label): what to preload.
    const std::string& FileName() const { return fileName_; }
    std::vector<std::string> Pictures() const override;

    const std::string& Layer() const { return layer_; }

private:
    std::vector<std::string> Problems(const SettingSheets& settings) const;

    std::string name_;
    std::string label_;
    std::string layer_;
    bool layerGiven_;
    std::string fileName_;
    float fadeTime_;
    GraphicRowArgs::Position position_;
};

}  // namespace scenario
