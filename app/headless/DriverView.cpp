/*
 * Converts points between the world and the fixed viewport, and lists what is on screen for step
 * messages and text checks. The conversions go through MainCamera, which first brings the camera
 * to the viewport's size; a world without a main camera gets a plain fallback instead. Buttons and
 * Texts read the live world on each call and keep nothing.
 */
#include "app/headless/DriverView.h"

#include "app/GameSession.h"
#include "platform/engine/Camera.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace app {

namespace {

// May change the camera: a size other than kViewport is overwritten and stays so after the call.
// Null when the world has no main camera.
engine::Camera* MainCamera(engine::World& world) {
    engine::Camera* camera = engine::Camera::Main(world);
    if (camera && camera->ViewportSize() != DriverView::kViewport)
        camera->SetViewportSize(DriverView::kViewport);
    return camera;
}

}  // namespace

engine::Vec2 DriverView::ThroughCamera(engine::World& world, engine::Vec2 point) {
    engine::Camera* camera = MainCamera(world);
    if (!camera) return point;
    return camera->ScreenToWorldPoint(camera->WorldToScreenPoint(point));
}

engine::Vec2 DriverView::ToViewport(engine::World& world, engine::Vec2 point) {
    if (engine::Camera* camera = MainCamera(world)) return camera->WorldToScreenPoint(point);
    // With no camera, world (0, 0) is the middle of the viewport, one unit is one pixel and y is
    // flipped: (100, 200) becomes (360 + 100, 640 - 200) = (460, 440).
    return {point.x + kViewport.x / 2, kViewport.y / 2 - point.y};
}

engine::Vec2 DriverView::FromViewport(engine::World& world, engine::Vec2 pixel) {
    if (engine::Camera* camera = MainCamera(world)) return camera->ScreenToWorldPoint(pixel);
    // The inverse of ToViewport's fallback: (460, 440) gives (100, 200) back.
    return {pixel.x - kViewport.x / 2, kViewport.y / 2 - pixel.y};
}

engine::Vec2 DriverView::Centre(engine::World& world) {
    engine::Camera* camera = MainCamera(world);
    return camera ? camera->ScreenToWorldPoint(kViewport * 0.5f) : engine::Vec2{0, 0};
}

std::string DriverView::Buttons(engine::World& world, GameSession& session) {
    std::string list;
    for (const auto& entry : engine::PointerDispatcher::InteractableButtons(world)) {
        if (!list.empty()) list += ", ";
        list += "[" + entry.label + "] " + entry.path + (entry.reachable ? "" : " (covered)");
    }
    // Choices come from the scenario engine, which a session may lack, and are listed only while
    // the selection shows.
    if (scenario::ScenarioEngine* engine = session.Engine())
        if (engine->Selections().IsShowing())
            for (const scenario::SelectionChoice& choice : engine->Selections().Choices())
                list += (list.empty() ? "" : ", ") + ("choice [" + choice.text + "]");
    return list.empty() ? "none" : list;
}

std::vector<std::string> DriverView::Texts(engine::World& world) {
    std::vector<std::string> texts;
    for (engine::TextLabel* label : world.FindObjectsOfType<engine::TextLabel>())
        if (label->IsActiveAndEnabled() && !label->Text().empty() && label->DrawColor().a > 0.0f)
            texts.push_back(label->Text());
    return texts;
}

}  // namespace app
