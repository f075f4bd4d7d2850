#pragma once
// The root that holds the desktop's stand-in adverts (the banner strip, the full-screen
// adverts) above everything else. Draw order and hits follow the roots (loaded scenes in
// load order, the survivors' scene last), so the layer lives in the survivors' scene and
// moves itself back to its last root in LateUpdate, after any Update that opened a dialog.
// It also follows the main camera, so its children can be laid out on the reference screen.
// Two children order what it holds: "Banners", then "FullScreen" drawn over them.
//
//   auto& layer = services::DesktopAdLayer::Create(world);
//   engine::SceneObject& strip = layer.Banners().CreateChild("AdBanner");
//
// Not supported: objects created after LateUpdate (end-of-frame work) stay above the layer
// until the next frame; another root that also keeps itself last.
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vec2.h"

namespace engine {
class World;
}

namespace services {

class DesktopAdLayer : public engine::Component {
public:
    static DesktopAdLayer& Create(engine::World& world);

    // The main camera's reference size, or the default phone screen without a camera.
    engine::Vec2 ScreenSize() const;
    // Last root now, centred on the camera.
    void Raise();

    engine::SceneObject& Banners() const { return Owner().Child(0); }
    engine::SceneObject& FullScreen() const { return Owner().Child(1); }

protected:
    void LateUpdate() override { Raise(); }

private:
    // Looked up again only when it is gone: a scan of every component each frame would be
    // work the frame pays for as long as the banner shows.
    engine::Camera* MainCamera();

    engine::Handle<engine::Camera> camera_;
};

}  // namespace services
