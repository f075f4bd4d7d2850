/*
 * Takes the picture a save keeps by asking the world's scene capture to draw the scene without a
 * list of objects; with no capture service, or when the capture yields nothing, the result is
 * empty.
 */
#include "platform/scenario/screens/SceneThumbnail.h"

#include <vector>

#include "platform/engine/World.h"
#include "platform/scenario/screens/LeftOutOfThumbnail.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenView.h"
#include "platform/services/SceneCapture.h"

namespace scenario {

std::optional<SaveThumbnail> SceneThumbnail::Take(engine::World& world) {
    auto* capture = world.Context().Find<services::SceneCapture>();
    if (!capture) return std::nullopt;
    std::vector<const engine::SceneObject*> leftOut;
    for (ScreenView* screen : world.FindObjectsOfType<ScreenView>(true))
        if (!dynamic_cast<MainGameScreen*>(screen)) leftOut.push_back(&screen->Owner());
    for (LeftOutOfThumbnail* marked : world.FindObjectsOfType<LeftOutOfThumbnail>(true))
        leftOut.push_back(&marked->Owner());
    auto picture = capture->Capture(world, kWidth, kHeight, leftOut);
    if (!picture) return std::nullopt;
    // The size comes from the picture itself, not from kWidth and kHeight, so it describes the
    // pixels passed with it.
    return SaveThumbnail::FromRgba(picture->width, picture->height, picture->rgba);
}

}  // namespace scenario
