#pragma once
// Takes the stage a save keeps (SaveStage) from the engine's graphic and sound managers and
// its page, and puts it back after a load has resumed the place.
//
//   record.stage = scenario::StageCapture::Take(engine);
//   ...
//   engine.ResumeAt(place);                           // clears the stage
//   scenario::StageCapture::Restore(engine, record.stage);
//
// Restoring draws every picture at once (no fade) where it stood. A picture from a setting
// row is looked up again by the row's label and pattern, so a save made before the setting
// sheets changed shows what the row names now; without the row it shows the file it saved. A
// layer that is gone puts its pictures on the default layer of its type, or leaves them out
// with one log line when there is none. Not supported: an engine without managers (what is
// missing is not kept, and not restored).
#include "platform/scenario/saves/SaveStage.h"

namespace scenario {

class ScenarioEngine;

class StageCapture {
public:
    static SaveStage Take(const ScenarioEngine& engine);
    static void Restore(ScenarioEngine& engine, const SaveStage& stage);
};

}  // namespace scenario
