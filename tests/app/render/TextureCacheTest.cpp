/*
 * Checks that textures become premultiplied surfaces, are converted once and leave the cache after
 * they are freed.
 */
#include "app/render/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/Texture.h"

namespace {

TEST(TextureCache, ConvertsOnceAndForgetsFreedTextures) {
    app::TextureCache cache;
    // Top row first: opaque red, then green at alpha 0x80.
    auto texture = engine::Texture::Create("t", 2, 1, {255, 0, 0, 255, 0, 255, 0, 0x80});
    ASSERT_TRUE(texture);
    const app::TextureCache::Entry* entry = cache.Find(texture);
    ASSERT_NE(entry, nullptr);
    const auto* px = static_cast<const uint32_t*>(entry->surface->pixels);
    // Pixels are 0xAARRGGBB words. The second is green 255 × 0x80 / 255 = 0x80 under alpha 0x80.
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0x80008000u) << "premultiplied";
    EXPECT_FALSE(entry->opaque);
    EXPECT_EQ(cache.Find(texture), entry) << "converted once";

    auto opaque = engine::Texture::Create("o", 1, 1, {1, 2, 3, 255});
    EXPECT_TRUE(cache.Find(opaque)->opaque);
    EXPECT_EQ(cache.Find(engine::Texture::Create("size only", 4, 4)), nullptr);
    EXPECT_EQ(cache.Find(nullptr), nullptr);
    // The null and size-only lookups left no entries behind.
    EXPECT_EQ(cache.Size(), 2u);

    // This drops the test's reference; Prune then removes the entry.
    texture.reset();
    cache.Prune();
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Find(opaque), nullptr);
}

}  // namespace
