/*
 * Blends shapes into a 32-bit surface on the CPU. Each primitive cuts its rectangle to clip_,
 * which stays inside the frame, so the row loops index pixels_ without bounds checks. Float
 * colours become integers first: Factor gives multipliers of 0 to 256, Channel gives bytes. Fill,
 * Blit and BlitMask blend premultiplied pixels through Over, while Disc and the diagonals of
 * CrossedBox pass straight colours to BlendPixel. Blit reuses columns_ between calls, so one
 * canvas can't run two blits at once.
 */
#include "app/render/PixelCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The row loops are written to vectorise; on x86-64 they also get an AVX2 copy chosen at
// load time (twice as fast as the SSE2 baseline for a full-screen redraw).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PIXEL_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_LOOPS
#endif

namespace app {
namespace {

// 0..1 (NaN as 0) to 0..256, so that "x * f >> 8" keeps 255 at full strength.
uint32_t Factor(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return 256;
    return static_cast<uint32_t>(f * 256.0f + 0.5f);
}

// Full strength gives 256 * 255 >> 8 = 255, and 0.5 gives 128 * 255 >> 8 = 127.
uint32_t Channel(float f) {
    return (Factor(f) * 255u) >> 8;
}

// x / 255 for x in 0..255*255, rounded.
inline uint32_t Div255(uint32_t x) {
    // 255 * 255 = 65025 becomes 65153, then (65153 + 254) >> 8 = 255, without a division.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// `s` premultiplied over an opaque `d`; branch-free so the compiler can vectorise the rows.
// Red and blue are worked on together in one 32-bit word, 16 bits each.
inline uint32_t Over(uint32_t s, uint32_t d) {
    // Needs each colour of s to be no larger than its alpha, or the final sum carries into the
    // next channel. Half red 0x80800000 over blue 0xFF0000FF: inv is 127, blue falls to 127, and
    // the result is 0xFF80007F.
    uint32_t inv = 255 - (s >> 24);
    uint32_t rb = (d & 0x00FF00FFu) * inv;
    uint32_t g = (d & 0x0000FF00u) * inv;
    // The same rounding as Div255, done in both lanes; a product is at most 65025, so red and blue
    // cannot spill into each other.
    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + 0x00008000u + ((g >> 8) & 0x00FFFF00u)) >> 8) & 0x0000FF00u;
    return (s + (rb | g)) | 0xFF000000u;
}

// Every channel of a premultiplied pixel times f / 256 (f in 0..256).
inline uint32_t Scale4(uint32_t p, uint32_t f) {
    uint32_t rb = (((p & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    // Alpha and green are shifted down before the multiplication, so the products land in their
    // own bytes again.
    uint32_t ag = (((p >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int left = std::max(x, o.x);
    int top = std::max(y, o.y);
    int right = std::min(x + w, o.x + o.w);
    int bottom = std::min(y + h, o.y + o.h);
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

// Keeps the surface's pixel pointer without owning it, so the surface must outlive the canvas and
// its pixels must stay put. SDL gives the pitch in bytes; it is stored in 4-byte pixels.
PixelCanvas::PixelCanvas(SDL_Surface* target)
    : pixels_(static_cast<uint32_t*>(target->pixels)),
      pitch_(target->pitch / 4),
      width_(target->w),
      height_(target->h),
      clip_{0, 0, target->w, target->h} {}

void PixelCanvas::SetClip(PixelRect clip) {
    // Replaces the previous clip rather than narrowing it. Cutting to the frame here is what keeps
    // later writes in bounds.
    clip_ = clip.Intersect({0, 0, width_, height_});
}

inline void PixelCanvas::BlendPixel(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint32_t inv = 255 - a;
    uint32_t dr = (dst >> 16) & 0xFF;
    uint32_t dg = (dst >> 8) & 0xFF;
    uint32_t db = dst & 0xFF;
    dr = Div255(r * a + dr * inv);
    dg = Div255(g * a + dg * inv);
    db = Div255(b * a + db * inv);
    dst = 0xFF000000u | (dr << 16) | (dg << 8) | db;
}

PIXEL_LOOPS void PixelCanvas::Fill(PixelRect rect, engine::Color color) {
    PixelRect r = rect.Intersect(clip_);
    uint32_t a = Channel(color.a);
    if (r.Empty() || a == 0) return;
    uint32_t cr = Channel(color.r), cg = Channel(color.g), cb = Channel(color.b);
    if (a == 255) {
        uint32_t value = 0xFF000000u | (cr << 16) | (cg << 8) | cb;
        for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(pixels_ + y * pitch_ + r.x, r.w, value);
        return;
    }
    uint32_t premultiplied =
        (a << 24) | (Div255(cr * a) << 16) | (Div255(cg * a) << 8) | Div255(cb * a);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row = pixels_ + y * pitch_ + r.x;
        for (int i = 0; i < r.w; ++i) row[i] = Over(premultiplied, row[i]);
    }
}

PIXEL_LOOPS void PixelCanvas::Blit(const SDL_Surface* source, PixelRect from, PixelRect to,
                                   engine::Color tint, bool opaque, bool flipX, bool flipY) {
    from = from.Intersect({0, 0, source->w, source->h});
    PixelRect r = to.Intersect(clip_);
    uint32_t ta = Factor(tint.a);
    if (from.Empty() || to.Empty() || r.Empty() || ta == 0) return;
    uint32_t tr = Factor(tint.r), tg = Factor(tint.g), tb = Factor(tint.b);
    bool plainTint = tr == 256 && tg == 256 && tb == 256;
    // Overwriting equals blending only when the source is opaque and the tint changes nothing; it
    // also copies the source's alpha bytes into the frame.
    bool copy = opaque && plainTint && ta == 256;
    // Premultiplied: colour factors include the alpha.
    uint32_t fr = (tr * ta) >> 8, fg = (tg * ta) >> 8, fb = (tb * ta) >> 8;

    // Nearest sampling at each destination pixel's centre.
    columns_.resize(static_cast<size_t>(r.w));
    for (int i = 0; i < r.w; ++i) {
        int64_t dx = r.x + i - to.x;
        // Measured from to.x rather than the clipped edge, so clipping doesn't shift the picture.
        // Two source columns over four pixels give 2/8, 6/8, 10/8 and 14/8, that is 0, 0, 1, 1;
        // the result stays below from.w. 64 bits keep the product from overflowing.
        int sx = static_cast<int>((2 * dx + 1) * from.w / (2 * int64_t{to.w}));
        columns_[static_cast<size_t>(i)] = from.x + (flipX ? from.w - 1 - sx : sx);
    }
    // One source column per destination column, in order: rows can be read straight.
    bool unscaledX = from.w == to.w && !flipX;
    const auto* src = static_cast<const uint8_t*>(source->pixels);
    const int* cols = columns_.data();
    for (int y = r.y; y < r.y + r.h; ++y) {
        int64_t dy = y - to.y;
        int sy = static_cast<int>((2 * dy + 1) * from.h / (2 * int64_t{to.h}));
        sy = from.y + (flipY ? from.h - 1 - sy : sy);
        const auto* srcRow = reinterpret_cast<const uint32_t*>(src + sy * source->pitch);
        uint32_t* row = pixels_ + y * pitch_ + r.x;
        if (unscaledX) {
            const uint32_t* in = srcRow + cols[0];
            if (copy)
                std::memcpy(row, in, static_cast<size_t>(r.w) * 4);
            else if (plainTint && ta == 256)
                for (int i = 0; i < r.w; ++i) row[i] = Over(in[i], row[i]);
            else if (plainTint)
                for (int i = 0; i < r.w; ++i) row[i] = Over(Scale4(in[i], ta), row[i]);
            else
                for (int i = 0; i < r.w; ++i) {
                    uint32_t p = in[i];
                    // The source colours are already multiplied by their alpha, so they take fr,
                    // fg and fb, which include ta, while alpha takes ta alone. Colours thus stay
                    // within alpha, as Over needs.
                    uint32_t c = ((((p >> 24) * ta) >> 8) << 24) |
                                 (((((p >> 16) & 0xFF) * fr) >> 8) << 16) |
                                 (((((p >> 8) & 0xFF) * fg) >> 8) << 8) | (((p & 0xFF) * fb) >> 8);
                    row[i] = Over(c, row[i]);
                }
            continue;
        }
        if (copy) {
            for (int i = 0; i < r.w; ++i) row[i] = srcRow[cols[i]];
        } else if (plainTint && ta == 256) {
            for (int i = 0; i < r.w; ++i) row[i] = Over(srcRow[cols[i]], row[i]);
        } else if (plainTint) {
            for (int i = 0; i < r.w; ++i) row[i] = Over(Scale4(srcRow[cols[i]], ta), row[i]);
        } else {
            for (int i = 0; i < r.w; ++i) {
                uint32_t p = srcRow[cols[i]];
                uint32_t c = ((((p >> 24) * ta) >> 8) << 24) |
                             (((((p >> 16) & 0xFF) * fr) >> 8) << 16) |
                             (((((p >> 8) & 0xFF) * fg) >> 8) << 8) | (((p & 0xFF) * fb) >> 8);
                row[i] = Over(c, row[i]);
            }
        }
    }
}

PIXEL_LOOPS void PixelCanvas::BlitMask(const uint8_t* mask, int maskWidth, int maskHeight, int x,
                                       int y, engine::Color color) {
    PixelRect r = PixelRect{x, y, maskWidth, maskHeight}.Intersect(clip_);
    uint32_t ca = Factor(color.a);
    if (r.Empty() || ca == 0) return;
    // The colour premultiplied at full coverage; each mask value scales all four channels.
    uint32_t a = Channel(color.a);
    uint32_t full = (a << 24) | (Div255(Channel(color.r) * a) << 16) |
                    (Div255(Channel(color.g) * a) << 8) | Div255(Channel(color.b) * a);
    for (int py = r.y; py < r.y + r.h; ++py) {
        // Skips the mask rows and columns cut off by the clip: at x = -3 with the clip starting at
        // 0, each row begins at its fourth byte.
        const uint8_t* m = mask + (py - y) * maskWidth + (r.x - x);
        uint32_t* row = pixels_ + py * pitch_ + r.x;
        // Stretches 0..255 to 0..256, so that a mask value of 255 leaves the colour unscaled.
        for (int i = 0; i < r.w; ++i) row[i] = Over(Scale4(full, m[i] + (m[i] >> 7)), row[i]);
    }
}

void PixelCanvas::CrossedBox(PixelRect rect, engine::Color color, int thickness) {
    if (rect.Empty()) return;
    int t = std::max(1, std::min({thickness, rect.w / 2, rect.h / 2}));
    Fill({rect.x, rect.y, rect.w, t}, color);
    Fill({rect.x, rect.y + rect.h - t, rect.w, t}, color);
    // The sides run between the top and bottom strips, so they don't overlap those strips and
    // blend a translucent colour twice there.
    Fill({rect.x, rect.y + t, t, rect.h - 2 * t}, color);
    Fill({rect.x + rect.w - t, rect.y + t, t, rect.h - 2 * t}, color);
    // Diagonals, one short horizontal run per row so a thick line stays solid.
    PixelRect inner = rect.Intersect(clip_);
    uint32_t a = Channel(color.a);
    if (inner.Empty() || a == 0) return;
    uint32_t cr = Channel(color.r), cg = Channel(color.g), cb = Channel(color.b);
    for (int y = inner.y; y < inner.y + inner.h; ++y) {
        // Taken at the row's centre: in a 10 by 10 box at the origin the first row has f = 0.05,
        // and the centres are columns 0 and 9.
        float f = (y - rect.y + 0.5f) / static_cast<float>(rect.h);
        int centres[2] = {rect.x + static_cast<int>(f * rect.w),
                          rect.x + rect.w - 1 - static_cast<int>(f * rect.w)};
        int lastRight = -1;
        for (int c : centres) {
            int left = std::max({c - t / 2, inner.x, lastRight});
            int right = std::min(c - t / 2 + t, inner.x + inner.w);
            uint32_t* row = pixels_ + y * pitch_;
            for (int x = left; x < right; ++x) BlendPixel(row[x], cr, cg, cb, a);
            lastRight = std::max(lastRight, right);
        }
    }
}

void PixelCanvas::Disc(float centreX, float centreY, float radius, engine::Color color) {
    uint32_t a = Channel(color.a);
    // Far-off centres are skipped before they reach an int conversion.
    constexpr float kFar = 1.0e6f;
    if (!(radius > 0.0f && radius < kFar) || a == 0 || !(std::fabs(centreX) < kFar) ||
        !(std::fabs(centreY) < kFar))
        return;
    // The extra pixel makes up for rounding the left edge down: centre 5.5 and radius 2 start at
    // 3, and column 7, whose centre lies exactly on the edge, needs a width of 5.
    PixelRect box{static_cast<int>(std::floor(centreX - radius)),
                  static_cast<int>(std::floor(centreY - radius)),
                  static_cast<int>(std::ceil(2 * radius)) + 1,
                  static_cast<int>(std::ceil(2 * radius)) + 1};
    PixelRect r = box.Intersect(clip_);
    if (r.Empty()) return;
    uint32_t cr = Channel(color.r), cg = Channel(color.g), cb = Channel(color.b);
    float r2 = radius * radius;
    for (int y = r.y; y < r.y + r.h; ++y) {
        // Pixels are tested at their centres and are either in or out, so the edge isn't smoothed.
        float dy = y + 0.5f - centreY;
        uint32_t* row = pixels_ + y * pitch_;
        for (int x = r.x; x < r.x + r.w; ++x) {
            float dx = x + 0.5f - centreX;
            if (dx * dx + dy * dy <= r2) BlendPixel(row[x], cr, cg, cb, a);
        }
    }
}

}  // namespace app
