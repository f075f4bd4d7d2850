/*
 * Turns PNG or JPEG bytes into an RGBA texture in two steps: the header alone gives the
 * dimensions, and only a picture within the pixel limit is then decoded in full. A file is checked
 * for size, read whole and sent down the same path. Errors are phrases without a subject, such as
 * "is empty", so the caller has to add the name.
 */
#include "platform/engine/ImageDecoder.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<const Texture> ImageDecoder::Decode(std::string name, const uint8_t* data,
                                                    size_t size, std::string& error) {
    // stb_image takes the length as an int, so the cast below is valid only after this check.
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = size == 0 ? "is empty" : "is too large";
        return nullptr;
    }
    int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error =
            std::string("is not a readable PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // The limit is on the area: 16384 x 1024 is exactly 16777216 pixels and passes, 16384 x 1025
    // does not.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) {
        error = "is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than a picture may have";
        return nullptr;
    }
    // The final 4 forces four channels whatever the file holds, which the size w * h * 4 below
    // relies on.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("cannot be decoded (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return Texture::Create(std::move(name), w, h, std::move(rgba));
}

std::shared_ptr<const Texture> ImageDecoder::DecodeFile(std::string name,
                                                        const std::filesystem::path& file,
                                                        std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A file that failed to open ends up here; otherwise its empty buffer would be reported as "is
    // empty".
    if (!in && !in.eof()) {
        error = "cannot be read";
        return nullptr;
    }
    return Decode(std::move(name), bytes.data(), bytes.size(), error);
}

}  // namespace engine
