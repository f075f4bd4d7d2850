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

}  // namespace
