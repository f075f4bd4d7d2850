/*
 * Renders the scene to a surface and compares pixels, so what is tested is the final picture and
 * not the order of objects in the tree. A red game object fills the screen, and two points are
 * sampled, one over the game and one inside the banner strip, first with the advert up and then
 * after it closes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/DesktopAdClient.h"

namespace services {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The pixel of a world point, rendering the 750 × 1334 reference screen at half size.
Rgb At(SDL_Surface* s, float x, float y) {
    // Half scale with y flipped: the world point (-330, -640) becomes 187.5 - 165 = 22.5 and 333.5
    // + 320 = 653.5, cut to pixel (22, 653).
    int px = static_cast<int>(375 / 2.0f + x / 2);
    int py = static_cast<int>(667 / 2.0f - y / 2);
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels with red in bits 16 to 23.
    auto p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                               py * s->pitch)[px];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// What the window shows: the advert over a red game screen, and the banner once it is gone.
TEST(DesktopAdRenderTest, TheAdvertCoversTheGameAndTheBannerShowsAfterIt) {
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    engine::SceneObject& game = world.CreateObject("Game");
    game.SetSize({750, 1334});
    game.AddComponent<engine::Image>().SetColor({1, 0, 0, 1});
    app::SurfaceRenderer renderer;

    DesktopAdClient ads(world);
    ads.ShowBanner();
    auto video = ads.ShowRewardedVideo().Subscribe([] {}, [](std::exception_ptr) {}, nullptr);
    host.Step();
    SDL_Surface* frame = renderer.Render(world, 375, 667);
    ASSERT_TRUE(frame);
    const Rgb red{255, 0, 0};
    const Rgb backdrop = At(frame, -300, -450);
    EXPECT_NE(backdrop, red);
    EXPECT_EQ(At(frame, -330, -640), backdrop) << "the advert covers the banner too";

    ads.Showing()->CloseButton().Press();
    host.Step();
    frame = renderer.Render(world, 375, 667);
    ASSERT_TRUE(frame);
    EXPECT_EQ(At(frame, -300, -450), red);
    const Rgb banner = At(frame, -330, -640);
    EXPECT_NE(banner, red);
    EXPECT_NE(banner, backdrop);
}

}  // namespace
}  // namespace services
