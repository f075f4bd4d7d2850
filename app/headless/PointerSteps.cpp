/*
 * Drags and turns the wheel over an object found by its path. Both steps aim through Aim, which
 * yields a world position or fills in the failure, and then feed Input frame by frame. The check
 * callbacks vet the numbers beforehand, and Drag and Wheel dereference the parsed values on the
 * strength of that. The path is looked up only when the step runs, since the object depends on the
 * scene at that moment.
 */
#include "app/headless/PointerSteps.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/DriverScript.h"
#include "app/headless/DriverView.h"
#include "app/headless/DriverWords.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace app {

namespace {

using Result = DriverStepResult;

constexpr int64_t kDragFrames = 10;
// A longer drag would only stand for a finger held still, which the language leaves out.
constexpr int64_t kMaxDragFrames = 600;

// Returns the complaint, or nothing when the word is a finite number; infinities and NaN would
// otherwise end up in the pointer's position.
std::optional<std::string> NotANumber(const std::string& word, const char* what) {
    std::optional<double> v = DriverWords::Number(word);
    if (!v || !std::isfinite(*v)) return "'" + word + "' is not " + what;
    return std::nullopt;
}

// Covers the words after the path. The frame count is optional, so it is looked at only when there
// are four words, and must be whole: 1 and 600 pass, 0 and 601 do not.
std::optional<std::string> CheckDrag(const std::vector<std::string>& w) {
    if (auto problem = NotANumber(w[1], "a distance in pixels")) return problem;
    if (auto problem = NotANumber(w[2], "a distance in pixels")) return problem;
    if (w.size() == 4) {
        std::optional<int64_t> n = DriverWords::Whole(w[3]);
        if (!n || *n < 1 || *n > kMaxDragFrames)
            return "'" + w[3] + "' is not a number of frames (1 to " +
                   std::to_string(kMaxDragFrames) + ")";
    }
    return std::nullopt;
}

// Where a pointer aimed at the object lands: the middle of what the masks leave of it.
std::optional<engine::Vec2> Aim(DriverStepContext& c, const std::string& path,
                                const std::string& what, Result& failure) {
    engine::SceneObject* object = c.world.FindObject(path);
    if (!object) {
        failure = {false, what + ": no active object there"};
        return std::nullopt;
    }
    // No value means the masks leave nothing of the object, so there is no point a pointer could
    // press.
    std::optional<engine::Vec2> centre = engine::RectMask::VisibleCentre(*object);
    if (!centre) {
        failure = {false, what + ": the object is clipped out of sight"};
        return std::nullopt;
    }
    return DriverView::ThroughCamera(c.world, *centre);
}

Result Drag(DriverStepContext& c, const DriverStep& step) {
    const std::string what = "drag " + DriverWords::Quote(step.words[0]);
    Result failure;
    std::optional<engine::Vec2> from = Aim(c, step.words[0], what, failure);
    if (!from) return failure;
    const engine::Vec2 by{static_cast<float>(*DriverWords::Number(step.words[1])),
                          static_cast<float>(*DriverWords::Number(step.words[2]))};
    const int64_t frames =
        step.words.size() == 4 ? *DriverWords::Whole(step.words[3]) : kDragFrames;
    // Distances are in viewport pixels with y down, so the path is worked out there and each point
    // mapped back to the world.
    const engine::Vec2 fromPixel = DriverView::ToViewport(c.world, *from);
    engine::Input& input = c.world.GetInput();
    input.Feed(true, *from);
    c.frames(1);
    engine::Vec2 at = *from;
    for (int64_t i = 1; i <= frames; ++i) {
        // Each point is taken from the start rather than the last point, so rounding does not
        // build up. For DX 100 in 10 frames, step 1 has t = 0.1 and is 10 pixels along; step 10
        // has t = 1 and is at 100.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        at = DriverView::FromViewport(c.world, fromPixel + by * t);
        input.Feed(true, at);
        c.frames(1);
    }
    // Lets go where the last move ended. With the press and release frames a default drag takes 12
    // frames.
    input.Feed(false, at);
    c.frames(1);
    return {};
}

Result Wheel(DriverStepContext& c, const DriverStep& step) {
    const std::string what = "wheel " + DriverWords::Quote(step.words[0]);
    Result failure;
    std::optional<engine::Vec2> at = Aim(c, step.words[0], what, failure);
    if (!at) return failure;
    // The notches are fed once and one frame handles them; the pointer is not pressed.
    c.world.GetInput().FeedWheel(static_cast<float>(*DriverWords::Number(step.words[1])), *at);
    c.frames(1);
    return {};
}

}  // namespace

void PointerSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "drag",
                  .minWords = 3,
                  .maxWords = 4,
                  .usage = "drag PATH DX DY [FRAMES]",
                  .check = CheckDrag,
                  .run = Drag,
                  .kind = StepKind::Drag});
    registry.Add({.name = "wheel",
                  .minWords = 2,
                  .maxWords = 2,
                  .usage = "wheel PATH NOTCHES",
                  .check =
                      [](const std::vector<std::string>& w) {
                          return NotANumber(w[1], "a number of notches");
                      },
                  .run = Wheel,
                  .kind = StepKind::Wheel});
}

}  // namespace app
