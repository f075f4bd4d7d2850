#pragma once
// What the graphic commands read alike from their rows and the engine: the fade seconds
// of Arg6 and the graphic manager, with one error line naming the row when there is none.
//
//   float fade = GraphicRowArgs::FadeTime(row);              // Arg6, default 0.2
//   if (auto* graphics = GraphicRowArgs::Graphics(engine, *this)) graphics->Clear();
//
// Not supported: per-command defaults other than 0.2 seconds.
#include "platform/scenario/CommandRow.h"

namespace scenario {

class GraphicManager;
class ScenarioCommand;
class ScenarioEngine;

class GraphicRowArgs {
public:
    static constexpr float kDefaultFadeTime = 0.2f;

    // Throws CommandRowError for a negative or malformed value.
    static float FadeTime(const CommandRow& row);
    static GraphicManager* Graphics(const ScenarioEngine& engine, const ScenarioCommand& command);
};

}  // namespace scenario
