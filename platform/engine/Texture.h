#pragma once
// A picture in memory: a name, a size in pixels and, when decoded, its RGBA8 pixels.
// Textures are shared (std::shared_ptr<const Texture>) by the sprites, raw images and
// caches that show them; the texture itself never changes after it is made.
//
//   auto tex = engine::Texture::Create("Eye/Eye000102", 256, 128, std::move(rgba));
//   if (!tex) return;                      // refused: the error line says why
//   auto whole = engine::Sprite::Create(tex, {0, 0, 256, 128});
//
// Pixels are stored top row first, four bytes per pixel (R, G, B, A), as decoders give
// them. A texture without pixels (size only) is allowed: headless runs and tests need no
// picture data. Not supported: other pixel formats, mipmaps, changing pixels in place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
    struct Key {};

public:
    // None, with an error line, when the size is not positive or `pixels` is neither empty
    // nor exactly width × height × 4 bytes.
    static std::shared_ptr<const Texture> Create(std::string name, int width, int height,
                                                 std::vector<uint8_t> pixels = {});

    Texture(Key, std::string name, int width, int height, std::vector<uint8_t> pixels);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasPixels() const { return !pixels_.empty(); }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The pixel at (x, y) counted from the top-left; transparent black outside the texture
    // or when there are no pixels.
    uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
