/*
 * Checks how a camera maps screen pixels to world units and back when the viewport does not match
 * the reference screen, which camera a world reports as the main one, and that unusable sizes are
 * refused. Each test builds its own VirtualHost and reads the results directly, without stepping a
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

struct ViewportCase {
    Vec2 viewport;
    Vec2 contentOrigin;  // where the reference screen's top-left lands
    // Screen pixels per world unit: the smaller of width / 750 and height / 1334, so that the
    // whole reference screen fits.
    float scale;
};

class CameraViewport : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(CameraViewport, LetterboxesAndRoundTrips) {
    const ViewportCase& c = GetParam();
    VirtualHost host;
    SceneObject& obj = host.GetWorld().CreateObject("Main Camera");
    obj.SetLocalPosition({10, -20});
    Camera& camera = obj.AddComponent<Camera>();
    camera.SetViewportSize(c.viewport);
    EXPECT_FLOAT_EQ(camera.Scale(), c.scale);
    EXPECT_NEAR(camera.ContentOrigin().x, c.contentOrigin.x, 0.01f);
    EXPECT_NEAR(camera.ContentOrigin().y, c.contentOrigin.y, 0.01f);

    // The reference screen's corners, seen from a camera at (10, -20).
    Vec2 topLeft = camera.ScreenToWorldPoint(camera.ContentOrigin());
    // Half of the 750 by 1334 reference screen is 375 by 667, counted from the camera's position.
    // The 667 is added because the top of the screen has the higher world y.
    EXPECT_NEAR(topLeft.x, 10 - 375, 0.01f);
    EXPECT_NEAR(topLeft.y, -20 + 667, 0.01f);
    Vec2 centre = camera.ScreenToWorldPoint(c.viewport * 0.5f);
    EXPECT_NEAR(centre.x, 10, 0.01f);
    EXPECT_NEAR(centre.y, -20, 0.01f);

    for (Vec2 screen : {Vec2{0, 0}, Vec2{123.5f, 987.25f}, c.viewport}) {
        Vec2 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 0.01f);
        EXPECT_NEAR(back.y, screen.y, 0.01f);
    }
}

// In the last row the smaller of 375 / 750 and 1000 / 1334 is 0.5, the content is 1334 * 0.5 = 667
// high, and half of the remaining 333 is 166.5.
INSTANTIATE_TEST_SUITE_P(Cases, CameraViewport,
                         ::testing::Values(ViewportCase{{750, 1334}, {0, 0}, 1.0f},
                                           ViewportCase{{1500, 2668}, {0, 0}, 2.0f},
                                           // Wider: bars left and right.
                                           ViewportCase{{1500, 1334}, {375, 0}, 1.0f},
                                           // Taller: bars above and below.
                                           ViewportCase{{375, 1000}, {0, 166.5f}, 0.5f}));

TEST(Camera, ScreenYGrowsDownwardsWorldYUpwards) {
    VirtualHost host;
    Camera& camera = host.GetWorld().CreateObject("Camera").AddComponent<Camera>();
    Vec2 upper = camera.ScreenToWorldPoint({375, 100});
    Vec2 lower = camera.ScreenToWorldPoint({375, 1200});
    EXPECT_GT(upper.y, lower.y);
    EXPECT_FLOAT_EQ(upper.y, 567);
}

TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
    VirtualHost host;
    World& w = host.GetWorld();
    EXPECT_EQ(Camera::Main(w), nullptr);
    SceneObject& off = w.CreateObject("Off");
    off.AddComponent<Camera>();
    off.SetActive(false);
    Camera& disabled = w.CreateObject("Disabled").AddComponent<Camera>();
    disabled.SetEnabled(false);
    Camera& main = w.CreateObject("Main").AddComponent<Camera>();
    // Created after main, so it shows that creation order decides between usable cameras, just as
    // the two created before main show that hidden or disabled ones are passed over.
    w.CreateObject("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(w), &main);
}

TEST(Camera, RefusesSizesThatWouldDivideByZero) {
    VirtualHost host;
    Camera& camera = host.GetWorld().CreateObject("Camera").AddComponent<Camera>();
    LogCapture log;
    camera.SetViewportSize({0, 600});
    camera.SetReferenceSize({750, -1});
    EXPECT_EQ(log.ErrorCount(), 2u);
    EXPECT_EQ(camera.ViewportSize(), Camera::DefaultReferenceSize);
    EXPECT_EQ(camera.ReferenceSize(), Camera::DefaultReferenceSize);
}

}  // namespace
