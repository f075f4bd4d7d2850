#pragma once
// The small picture of the scene kept with a save slot: RGB8 pixels, top row first, stored
// beside the slot's record (SaveManager) and shown by the save and load screens.
//
//   auto thumb = scenario::SaveThumbnail::FromRgba(144, 256, rgba);   // drops the alpha
//   saves.WriteSlot(2, record, &*thumb);
//   if (auto back = saves.ReadThumbnail(2)) rawImage.SetTexture(back->ToTexture("slot2"));
//
// Three bytes a pixel and no compression: a 144 × 256 picture is 108 KiB, written in one
// transaction with the record, and turning it back into a texture costs a copy. Sizes are
// checked (FromRgba, FromStored refuse a buffer that does not match, and pictures over
// kMaxSide a side) so a damaged row never reads past its bytes.
// Not supported: alpha, other pixel formats, pictures wider or taller than kMaxSide.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Texture.h"

namespace scenario {

class SaveThumbnail {
public:
    static constexpr int kMaxSide = 1024;

    // None when the size is out of range or `rgba` is not width × height × 4 bytes.
    static std::optional<SaveThumbnail> FromRgba(int width, int height,
                                                 std::span<const uint8_t> rgba);
    // As stored: RGB8. None when the size is out of range or the bytes do not match it.
    static std::optional<SaveThumbnail> FromStored(int width, int height,
                                                   std::span<const uint8_t> rgb);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Rgb() const { return rgb_; }
    // An opaque texture of the picture, named `name`.
    std::shared_ptr<const engine::Texture> ToTexture(std::string name) const;

    bool operator==(const SaveThumbnail&) const = default;

private:
    SaveThumbnail(int width, int height, std::vector<uint8_t> rgb)
        : width_(width), height_(height), rgb_(std::move(rgb)) {}
    static bool SizeFits(int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgb_;
};

}  // namespace scenario
