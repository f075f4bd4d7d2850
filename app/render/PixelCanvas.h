#pragma once
// Blends rectangles, pictures, glyph masks and discs into an opaque 32-bit frame
// (ARGB8888, as SDL stores it): the drawing primitives under SurfaceRenderer.
//
//   app::PixelCanvas canvas(surface);          // surface: ARGB8888, locked if it must be
//   canvas.SetClip({0, 140, 720, 1000});           // the letterboxed content area
//   canvas.Fill({10, 10, 100, 50}, {1, 0, 0, 0.5f});
//   canvas.Blit(picture, {0, 0, 64, 64}, {200, 300, 128, 128}, engine::Color::White(), true);
//
// Rectangles are in pixels from the top-left, y down. The frame is treated as opaque: every
// primitive writes alpha 255, so straight-alpha "over" blending is exact. Pictures are
// scaled to the destination with nearest sampling. Not supported: bilinear filtering,
// rotation, blend modes other than "over".
#include <cstdint>
#include <vector>

#include "platform/engine/Vec2.h"

struct SDL_Surface;

namespace app {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

class PixelCanvas {
public:
    explicit PixelCanvas(SDL_Surface* target);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Everything drawn is cut to this rectangle (and to the frame).
    void SetClip(PixelRect clip);
    PixelRect Clip() const { return clip_; }

    void Fill(PixelRect rect, engine::Color color);
    // `source` is ARGB8888 with premultiplied alpha; `from` is a rectangle of it, `to` where
    // it lands. `opaque` promises that every source pixel has alpha 255 (a faster copy).
    // `flipX` / `flipY` mirror the picture (a negative scale).
    void Blit(const SDL_Surface* source, PixelRect from, PixelRect to, engine::Color tint,
              bool opaque, bool flipX = false, bool flipY = false);
    // An 8-bit coverage mask (a glyph) drawn in `color` with its top-left at (x, y).
    void BlitMask(const uint8_t* mask, int maskWidth, int maskHeight, int x, int y,
                  engine::Color color);
    // The look of a missing picture: the rectangle's outline and both diagonals.
    void CrossedBox(PixelRect rect, engine::Color color, int thickness);
    void Disc(float centreX, float centreY, float radius, engine::Color color);

private:
    void BlendPixel(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a);

    uint32_t* pixels_;
    int pitch_;  // in pixels
    int width_;
    int height_;
    PixelRect clip_;
    std::vector<int> columns_;  // source column of each destination column, reused
};

}  // namespace app
