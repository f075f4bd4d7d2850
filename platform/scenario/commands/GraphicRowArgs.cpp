/*
 * Reads the cells that graphic commands share and refuses unusable numbers while the command is
 * being built. A position is read at that point but applied only once there is a drawn object to
 * move.
 */
#include "platform/scenario/commands/GraphicRowArgs.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/runtime/ScenarioServices.h"

namespace scenario {

float GraphicRowArgs::FadeTime(const CommandRow& row) {
    float seconds = row.ParseCellOptional<float>("Arg6", kDefaultFadeTime);
    // Finiteness needs its own test: a NaN compares false with 0 and would pass the second one.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        throw CommandRowError(row.ErrorAt("Arg6: a fade time must be 0 seconds or more"));
    return seconds;
}

GraphicRowArgs::Position GraphicRowArgs::PositionOf(const CommandRow& row) {
    const auto read = [&](const char* column, const char* axis) -> std::optional<float> {
        // An empty cell is kept apart from 0: it leaves the coordinate alone, while 0 sets it.
        if (row.IsEmpty(column)) return std::nullopt;
        float value = row.ParseCell<float>(column);
        if (!std::isfinite(value))
            throw CommandRowError(row.ErrorAt(std::string(column) + ": the " + axis +
                                              " position must be a finite number"));
        return value;
    };
    Position position;
    position.x = read("Arg4", "X");
    position.y = read("Arg5", "Y");
    return position;
}

void GraphicRowArgs::Position::ApplyTo(engine::SceneObject& object) const {
    if (!x && !y) return;
    // Starts from the current position, so X = 120 with an empty Y moves an object at (10, 30) to
    // (120, 30).
    engine::Vec2 at = object.LocalPosition();
    if (x) at.x = *x;
    if (y) at.y = *y;
    object.SetLocalPosition(at);
}

GraphicManager* GraphicRowArgs::Graphics(const ScenarioEngine& engine,
                                         const ScenarioCommand& command) {
    // The error is logged here, so a caller that gets null only has to return.
    GraphicManager* graphics = ScenarioServices::Graphics(engine);
    if (!graphics) engine::Log::Error(command.ToErrorString("no graphic manager to draw with"));
    return graphics;
}

}  // namespace scenario
