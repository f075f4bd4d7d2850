/*
 * Keeps one root object last in the survivors' scene and fitted to the main camera. Create builds
 * it and raises it once, and LateUpdate then repeats Raise, which does all the upkeep.
 */
#include "platform/services/DesktopAdLayer.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace services {

DesktopAdLayer& DesktopAdLayer::Create(engine::World& world) {
    engine::SceneObject& root = world.CreateObject("AdLayer", &world.SurvivorScene());
    // Banners() and FullScreen() find these children by index 0 and 1, so they must be created
    // first and in this order.
    root.CreateChild("Banners");
    root.CreateChild("FullScreen");
    auto& layer = root.AddComponent<DesktopAdLayer>();
    layer.Raise();
    return layer;
}

engine::Vec2 DesktopAdLayer::ScreenSize() const {
    engine::Camera* camera = camera_.Get();
    if (!camera) camera = engine::Camera::Main(GetWorld());
    return camera ? camera->ReferenceSize() : engine::Camera::DefaultReferenceSize;
}

engine::Camera* DesktopAdLayer::MainCamera() {
    engine::Camera* camera = camera_.Get();
    // A disabled camera is replaced too, so a camera switch takes effect at the next Raise.
    if (!camera || !camera->IsActiveAndEnabled()) {
        camera = engine::Camera::Main(GetWorld());
        camera_ = camera;
    }
    return camera;
}

void DesktopAdLayer::Raise() {
    engine::SceneObject& root = Owner();
    const auto& roots = root.GetScene()->Roots();
    // This runs every frame, so the reordering is skipped when the root is already last.
    if (roots.empty() || roots.back().get() != &root) root.SetAsLastSibling();
    // Must precede ScreenSize, which accepts the stored camera even if it is disabled.
    engine::Camera* camera = MainCamera();
    root.SetLocalPosition(camera ? camera->Owner().WorldPosition() : engine::Vec2{});
    root.SetSize(ScreenSize());
}

}  // namespace services
