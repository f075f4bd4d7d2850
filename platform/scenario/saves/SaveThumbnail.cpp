/*
 * Converts pictures between four-byte RGBA pixels and the three-byte RGB kept in a thumbnail. Both
 * factories check the size and the buffer length before calling the private constructor, and
 * ToTexture relies on that when it sizes its own buffer.
 */
#include "platform/scenario/saves/SaveThumbnail.h"

namespace scenario {

bool SaveThumbnail::SizeFits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

std::optional<SaveThumbnail> SaveThumbnail::FromRgba(int width, int height,
                                                     std::span<const uint8_t> rgba) {
    // SizeFits runs first, so a negative side never reaches the size_t cast. For 144 × 256 the
    // buffer must hold exactly 147456 bytes.
    if (!SizeFits(width, height) || rgba.size() != static_cast<size_t>(width) * height * 4)
        return std::nullopt;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The two offsets advance by 4 and 3, skipping each alpha byte.
    for (size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3) {
        rgb[to] = rgba[from];
        rgb[to + 1] = rgba[from + 1];
        rgb[to + 2] = rgba[from + 2];
    }
    return SaveThumbnail(width, height, std::move(rgb));
}

std::optional<SaveThumbnail> SaveThumbnail::FromStored(int width, int height,
                                                       std::span<const uint8_t> rgb) {
    if (!SizeFits(width, height) || rgb.size() != static_cast<size_t>(width) * height * 3)
        return std::nullopt;
    return SaveThumbnail(width, height, std::vector<uint8_t>(rgb.begin(), rgb.end()));
}

std::shared_ptr<const engine::Texture> SaveThumbnail::ToTexture(std::string name) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
    for (size_t from = 0, to = 0; from < rgb_.size(); from += 3, to += 4) {
        rgba[to] = rgb_[from];
        rgba[to + 1] = rgb_[from + 1];
        rgba[to + 2] = rgb_[from + 2];
        // Alpha was never stored, so each pixel is made fully opaque.
        rgba[to + 3] = 255;
    }
    return engine::Texture::Create(std::move(name), width_, height_, std::move(rgba));
}

}  // namespace scenario
