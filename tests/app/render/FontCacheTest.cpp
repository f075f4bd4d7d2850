#include "app/render/FontCache.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Log.h"

namespace {

TEST(FontCache, PicksTheJapaneseFaceAndReopensEvictedSizes) {
    engine::LogCapture log;
    app::FontCache fonts(app::SurfaceRenderer::DefaultFontPath());
    ASSERT_TRUE(fonts.Ok());
    EXPECT_NE(fonts.FamilyName().find("JP"), std::string::npos) << fonts.FamilyName();
    EXPECT_TRUE(fonts.Provides(U'あ'));
    EXPECT_TRUE(fonts.Provides(U'漢'));

    const app::FontCache::Glyph& first = fonts.GlyphOf(20, U'あ');
    int advance = first.advance;
    int coverage = 0;
    for (uint8_t m : first.mask) coverage += m;
    EXPECT_GT(advance, 15);
    EXPECT_EQ(first.height, fonts.MetricsOf(20).height);
    // An animated scale asks for many sizes; the oldest are closed, and come back the same.
    for (int size = 21; size < 60; ++size) fonts.GlyphOf(size, U'あ');
    EXPECT_LE(fonts.GlyphCount(), 16u);
    const app::FontCache::Glyph& again = fonts.GlyphOf(20, U'あ');
    int coverageAgain = 0;
    for (uint8_t m : again.mask) coverageAgain += m;
    EXPECT_EQ(again.advance, advance);
    EXPECT_EQ(coverageAgain, coverage);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST(FontCache, ACharacterOutsideTheFontIsAHollowBox) {
    app::FontCache fonts(app::SurfaceRenderer::DefaultFontPath());
    ASSERT_TRUE(fonts.Ok());
    ASSERT_FALSE(fonts.Provides(U'\U0001F600'));
    const app::FontCache::Glyph box = fonts.GlyphOf(32, U'\U0001F600');
    EXPECT_EQ(box.advance, 32);
    ASSERT_EQ(box.mask.size(), static_cast<size_t>(box.width * box.height));
    // Ink on the rim across the middle row, none at the centre.
    const int middle = fonts.GlyphOf(32, U'あ').height / 2;
    int rimInk = 0;
    for (int x = 0; x < box.width; ++x)
        rimInk += box.mask[static_cast<size_t>(middle * box.width + x)] > 0;
    EXPECT_EQ(rimInk, 2 * std::max(1, 32 / 14));
    EXPECT_EQ(box.mask[static_cast<size_t>(middle * box.width + box.width / 2)], 0);
    // Spaces and the invisible marks that follow emoji stay empty and take no box.
    EXPECT_TRUE(fonts.GlyphOf(32, U' ').mask.empty());
    if (!fonts.Provides(U'\uFE0F')) {
        EXPECT_TRUE(fonts.GlyphOf(32, U'\uFE0F').mask.empty());
        EXPECT_EQ(fonts.GlyphOf(32, U'\uFE0F').advance, 0);
    }
}

}  // namespace
