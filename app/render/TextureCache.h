#pragma once
// Keeps an SDL_Surface copy of each engine::Texture the renderer draws, converted once to what
// PixelCanvas blends fastest (ARGB8888, premultiplied alpha).
//
//   app::TextureCache cache;
//   if (const auto* entry = cache.Find(texture)) canvas.Blit(entry->surface, ...);
//   cache.Prune();                          // after a frame: forget freed textures
//
// Entries are keyed by the texture's identity and hold only a weak reference, so a texture
// freed by its owners is dropped at the next Prune (a new texture at the same address is
// never mistaken for the old one). A texture without pixels has no entry (Find gives none).
// Not supported: textures that change after they are made (engine textures never do).
#include <memory>
#include <unordered_map>

struct SDL_Surface;

namespace engine {
class Texture;
}

namespace app {

class TextureCache {
public:
    struct Entry {
        std::weak_ptr<const engine::Texture> texture;
        SDL_Surface* surface = nullptr;
        bool opaque = false;  // every pixel has alpha 255
    };

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The converted picture, made on first use; none for a texture without pixels or when
    // SDL cannot make a surface.
    const Entry* Find(const std::shared_ptr<const engine::Texture>& texture);
    // Frees the copies of textures that no longer exist.
    void Prune();
    size_t Size() const { return entries_.size(); }

private:
    std::unordered_map<const engine::Texture*, Entry> entries_;
};

}  // namespace app
