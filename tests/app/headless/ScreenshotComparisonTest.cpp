/*
 * Compares generated grey frames with a grey reference to pin down the two limits a match must
 * keep: the mean difference and the share of pixels changed outright. Frame builds the SDL surface
 * under test, Reference the texture, and the tables state which pairs hold.
 */
#include "app/headless/ScreenshotComparison.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace app {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A frame of one grey, with `patch` (x, y, side) painted white.
Surface Frame(int w, int h, uint8_t grey, int px = 0, int py = 0, int side = 0) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
              &SDL_FreeSurface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Half-open bounds: a side of 4 paints 16 pixels, and the default side of 0 paints
            // none.
            bool patch = x >= px && x < px + side && y >= py && y < py + side;
            uint32_t v = patch ? 255u : grey;
            // The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                0xFF000000u | v << 16 | v << 8 | v;
        }
    return s;
}

std::shared_ptr<const engine::Texture> Reference(int w, int h, uint8_t grey) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {grey, grey, grey, 255});
    return engine::Texture::Create("reference", w, h, std::move(rgba));
}

TEST(ScreenshotComparison, DriftPassesAndASmallOutrightChangeDoesNot) {
    auto reference = Reference(400, 300, 100);
    struct Case {
        Surface frame;
        bool holds;
        const char* what;
    };
    // The two patch cases bracket the allowed share: 9 pixels pass, 16 do not.
    Case cases[] = {
        {Frame(400, 300, 100), true, "the same picture"},
        {Frame(400, 300, 101), true, "one step of drift everywhere"},
        {Frame(400, 300, 104), false, "four steps everywhere: the mean is too large"},
        // 16 of 120000 pixels (0.013 %) changed outright: the mean stays tiny.
        {Frame(400, 300, 100, 10, 10, 4), false, "a small patch changed outright"},
        {Frame(400, 300, 100, 10, 10, 3), true, "9 pixels (0.0075 %) are within the share"},
        {Frame(300, 400, 100), false, "another size"},
    };
    for (Case& c : cases) {
        ScreenshotComparison::Result r = ScreenshotComparison::Compare(c.frame.get(), *reference);
        EXPECT_EQ(r.Holds(ScreenshotComparison::kDefaultMaxMean), c.holds)
            << c.what << ": " << r.Describe(ScreenshotComparison::kDefaultMaxMean);
    }
    // A looser mean lets the drift through, never the outright change.
    EXPECT_TRUE(ScreenshotComparison::Compare(Frame(400, 300, 104).get(), *reference).Holds(5));
    // 16 pixels, each 155 off, average about 0.02 over the frame, far below 5, so it is the share
    // of changed pixels that fails here.
    EXPECT_FALSE(
        ScreenshotComparison::Compare(Frame(400, 300, 100, 10, 10, 4).get(), *reference).Holds(5));
}

}  // namespace
}  // namespace app
