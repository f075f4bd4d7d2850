/*
 * A bad fade time throws, while a missing manager is logged and returned as null, so callers must
 * test the pointer.
 */
#include "platform/scenario/GraphicRowArgs.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/scenario/ScenarioCommand.h"
#include "platform/scenario/ScenarioServices.h"

namespace scenario {

float GraphicRowArgs::FadeTime(const CommandRow& row) {
    float seconds = row.ParseCellOptional<float>("Arg6", kDefaultFadeTime);
    // NaN compares false with 0, so the finite test is what rejects it, along with infinity; 0
    // itself passes.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        throw CommandRowError(row.ErrorAt("Arg6: a fade time must be 0 seconds or more"));
    return seconds;
}

GraphicManager* GraphicRowArgs::Graphics(const ScenarioEngine& engine,
                                         const ScenarioCommand& command) {
    GraphicManager* graphics = ScenarioServices::Graphics(engine);
    if (!graphics) engine::Log::Error(command.ToErrorString("no graphic manager to draw with"));
    return graphics;
}

}  // namespace scenario
