#pragma once
// What the graphic commands read alike from their rows and the engine: the fade seconds
// of Arg6, the position of Arg4 (X) and Arg5 (Y), and the graphic manager, with one error
// line naming the row when there is none.
//
//   float fade = GraphicRowArgs::FadeTime(row);              // Arg6, default 0.2
//   GraphicRowArgs::Position at = GraphicRowArgs::PositionOf(row);
//   if (auto* graphics = GraphicRowArgs::Graphics(engine, *this))
//       if (auto* object = graphics->Draw(layer, name, {file, fade})) at.ApplyTo(*object);
//
// A position is in reference pixels from the centre of the object's layer, y up; an empty
// cell leaves that coordinate where it is (a new object starts at the centre, one that
// replaces another where the other stood). Not supported: per-command defaults other than
// 0.2 seconds, scale or rotation from a row.
#include <optional>

#include "platform/scenario/commands/CommandRow.h"

namespace engine {
class SceneObject;
}

namespace scenario {

class GraphicManager;
class ScenarioCommand;
class ScenarioEngine;

class GraphicRowArgs {
public:
    static constexpr float kDefaultFadeTime = 0.2f;

    struct Position {
        std::optional<float> x;
        std::optional<float> y;
        void ApplyTo(engine::SceneObject& object) const;
    };

    // Throws CommandRowError for a negative or malformed value.
    static float FadeTime(const CommandRow& row);
    // Throws CommandRowError for a value that is not a finite number.
    static Position PositionOf(const CommandRow& row);
    static GraphicManager* Graphics(const ScenarioEngine& engine, const ScenarioCommand& command);
};

}  // namespace scenario
