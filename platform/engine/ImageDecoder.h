#pragma once
// Decodes PNG and JPEG pictures into RGBA8 textures (stb_image; its implementation lives
// in ImageDecoder.cpp, the one place that defines it).
//
//   std::string error;
//   auto tex = engine::ImageDecoder::DecodeFile("Bg/Room", "data/templates/Bg/Room.png", error);
//   if (!tex) engine::Log::Error(error);
//
// Thread-safe: loaders may decode on their own threads. Pictures larger than kMaxPixels are
// refused before decoding so that a damaged or hostile file cannot claim gigabytes. Not
// supported: other formats, 16-bit channels (reduced to 8), animated pictures.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Texture.h"

namespace engine {

class ImageDecoder {
public:
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // Null, with `error` set, when the bytes are not a PNG or JPEG picture or it is too large.
    static std::shared_ptr<const Texture> Decode(std::string name, const uint8_t* data, size_t size,
                                                 std::string& error);
    static std::shared_ptr<const Texture> DecodeFile(std::string name,
                                                     const std::filesystem::path& file,
                                                     std::string& error);
};

}  // namespace engine
