/*
 * Builds textures whose size and pixel count have been checked, and reads single pixels from them.
 * Create refuses bad input with a logged error and a null result; PixelAt relies on its size check
 * to index the buffer without testing its length.
 */
#include "platform/engine/Texture.h"

#include "platform/engine/Log.h"

namespace engine {

std::shared_ptr<const Texture> Texture::Create(std::string name, int width, int height,
                                               std::vector<uint8_t> pixels) {
    // A 46341 × 46341 picture would overflow int byte counts elsewhere; phones never need it.
    constexpr int maxSide = 16384;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        Log::Error("Texture " + name + ": size " + std::to_string(width) + "x" +
                   std::to_string(height) + " is not between 1 and " + std::to_string(maxSide));
        return nullptr;
    }
    // Widened before multiplying; with the side limit checked first, the largest result is 16384 ×
    // 16384 × 4 = 1,073,741,824 bytes.
    size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!pixels.empty() && pixels.size() != expected) {
        Log::Error("Texture " + name + ": " + std::to_string(pixels.size()) +
                   " bytes of pixels for " + std::to_string(width) + "x" + std::to_string(height) +
                   " (RGBA8 needs " + std::to_string(expected) + ")");
        return nullptr;
    }
    return std::make_shared<const Texture>(Key{}, std::move(name), width, height,
                                           std::move(pixels));
}

Texture::Texture(Key, std::string name, int width, int height, std::vector<uint8_t> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

uint32_t Texture::PixelAt(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Rows follow each other without padding: (1, 2) in a texture 4 wide starts at byte (2 × 4 +
    // 1) × 4 = 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return (uint32_t{pixels_[i]} << 24) | (uint32_t{pixels_[i + 1]} << 16) |
           (uint32_t{pixels_[i + 2]} << 8) | uint32_t{pixels_[i + 3]};
}

}  // namespace engine
