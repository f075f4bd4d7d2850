#pragma once
// Compares a rendered frame with a reference picture the way `expect-screenshot` judges it:
// the same size, a mean absolute channel difference (R, G, B over every pixel, 0..255) at
// most `maxMean`, and at most kMaxStrongShare of the pixels differing strongly (some channel
// by more than kStrong). The mean lets antialiasing drift through; the strong share catches
// a small thing that changed outright (a word, a button), which the mean would average away.
//
//   app::ScreenshotComparison::Result r = app::ScreenshotComparison::Compare(frame, *reference);
//   if (!r.Holds(1.0)) std::puts(r.Describe(1.0).c_str());
//
// Alpha is not compared (frames are opaque). Not supported: shifted or scaled pictures.
#include <string>

#include "platform/engine/Texture.h"

struct SDL_Surface;

namespace app {

class ScreenshotComparison {
public:
    static constexpr int kStrong = 64;
    static constexpr double kMaxStrongShare = 0.0001;  // 0.01 %
    static constexpr double kDefaultMaxMean = 1.0;

    struct Result {
        bool sameSize = false;
        int width = 0, height = 0;  // of the frame
        double mean = 0;            // mean absolute channel difference
        double strongShare = 0;     // share of pixels differing by more than kStrong
        bool Holds(double maxMean) const;
        std::string Describe(double maxMean) const;
    };

    // `frame` is an ARGB8888 surface as SurfaceRenderer draws it.
    static Result Compare(SDL_Surface* frame, const engine::Texture& reference);
};

}  // namespace app
