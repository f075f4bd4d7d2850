/*
 * Compare walks both pictures once, summing channel differences and counting strong pixels as
 * integers, and divides only at the end. The Result it returns is judged by Holds and put into
 * words by Describe, both against the caller's maxMean. An early return leaves sameSize false,
 * which makes Holds fail whatever the limit.
 */
#include "app/headless/ScreenshotComparison.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace app {

// Both limits are inclusive. For 1280x720 (921600 pixels) the strong share allows 92.16 pixels, so
// 92 pass and 93 fail.
bool ScreenshotComparison::Result::Holds(double maxMean) const {
    return sameSize && mean <= maxMean && strongShare <= kMaxStrongShare;
}

std::string ScreenshotComparison::Result::Describe(double maxMean) const {
    char text[160];
    if (!sameSize) {
        std::snprintf(text, sizeof text, "the frame is %dx%d, the reference another size", width,
                      height);
        return text;
    }
    std::snprintf(text, sizeof text,
                  "mean difference %.3f (at most %.3f), %.4f %% of pixels differ strongly "
                  "(at most %.4f %%)",
                  mean, maxMean, strongShare * 100.0, kMaxStrongShare * 100.0);
    return text;
}

ScreenshotComparison::Result ScreenshotComparison::Compare(SDL_Surface* frame,
                                                           const engine::Texture& reference) {
    Result r;
    if (!frame || frame->format->format != SDL_PIXELFORMAT_ARGB8888) return r;
    r.width = frame->w;
    r.height = frame->h;
    if (reference.Width() != frame->w || reference.Height() != frame->h || !reference.HasPixels())
        return r;
    r.sameSize = true;
    const std::vector<uint8_t>& ref = reference.Pixels();
    uint64_t sum = 0;
    uint64_t strong = 0;
    for (int y = 0; y < frame->h; ++y) {
        // pitch counts bytes and may be larger than w * 4, so the row is found through a byte
        // pointer. The reference rows are packed without padding.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(frame->pixels) + static_cast<size_t>(y) * frame->pitch);
        const uint8_t* want = ref.data() + static_cast<size_t>(y) * frame->w * 4;
        for (int x = 0; x < frame->w; ++x) {
            uint32_t p = row[x];
            // The frame pixel is one 32-bit number with red in bits 16 to 23; the reference holds
            // separate bytes, red first.
            int d[3] = {std::abs(static_cast<int>((p >> 16) & 0xFF) - want[x * 4]),
                        std::abs(static_cast<int>((p >> 8) & 0xFF) - want[x * 4 + 1]),
                        std::abs(static_cast<int>(p & 0xFF) - want[x * 4 + 2])};
            sum += static_cast<uint64_t>(d[0] + d[1] + d[2]);
            // A pixel counts once however many channels are off, and a difference of exactly 64 is
            // not yet strong.
            if (d[0] > kStrong || d[1] > kStrong || d[2] > kStrong) ++strong;
        }
    }
    double pixels = static_cast<double>(frame->w) * frame->h;
    r.mean = static_cast<double>(sum) / (pixels * 3.0);
    r.strongShare = static_cast<double>(strong) / pixels;
    return r;
}

}  // namespace app
