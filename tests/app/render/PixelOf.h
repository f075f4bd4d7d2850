#pragma once
// Reads one pixel of a frame as SurfaceRenderer draws it (ARGB8888), for tests that check
// where something was drawn.
#include <SDL.h>

#include <cstdint>

namespace test {

struct Rgb {
    int r, g, b;
};

inline Rgb PixelOf(SDL_Surface* s, int x, int y) {
    auto p =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

}  // namespace test
