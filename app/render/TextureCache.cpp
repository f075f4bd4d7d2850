/*
 * Converts a texture's RGBA pixels to a premultiplied surface on the first Find and hands out the
 * same copy afterwards. The cache owns the surfaces, so a pointer from Find must not be used after
 * a Prune that drops its texture.
 */
#include "app/render/TextureCache.h"

#include <SDL.h>

#include <cstdint>

#include "platform/engine/Texture.h"

namespace app {
namespace {

// Rounds to nearest. Full alpha keeps the channel as it is, and the result does not exceed alpha,
// as premultiplied blending expects.
uint32_t Premultiply(uint32_t channel, uint32_t alpha) {
    return (channel * alpha + 127) / 255;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) SDL_FreeSurface(entry.surface);
}

const TextureCache::Entry* TextureCache::Find(
    const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture || !texture->HasPixels()) return nullptr;
    auto it = entries_.find(texture.get());
    if (it != entries_.end()) {
        // Same address, different texture: the old one was freed since the last Prune.
        if (it->second.texture.lock() == texture) return &it->second;
        SDL_FreeSurface(it->second.surface);
        // Falls through to a fresh conversion for the texture now at this address.
        entries_.erase(it);
    }
    int w = texture->Width(), h = texture->Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Nothing is stored on failure, so the next Find tries again.
    if (!surface) return nullptr;
    const uint8_t* rgba = texture->Pixels().data();
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        // Surface rows start a pitch apart, which may be more than the picture's width; the source
        // pixels run on without gaps.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
        for (int x = 0; x < w; ++x, rgba += 4) {
            uint32_t a = rgba[3];
            row[x] = (a << 24) | (Premultiply(rgba[0], a) << 16) | (Premultiply(rgba[1], a) << 8) |
                     Premultiply(rgba[2], a);
            opaque = opaque && rgba[3] == 255;
        }
    }
    Entry& entry = entries_[texture.get()];
    entry = Entry{texture, surface, opaque};
    return &entry;
}

void TextureCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            SDL_FreeSurface(it->second.surface);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace app
