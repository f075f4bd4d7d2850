/*
 * Checks, as a table of texts and rectangles, which characters the renderer shows at size 30 and
 * where it wraps lines or ends a cut text with an ellipsis.
 */
#include "app/render/TextRenderer.h"

#include <gtest/gtest.h>

#include "app/render/SurfaceRenderer.h"

namespace app {
namespace {

TEST(TextRenderer, ShowsWhatFitsAndEndsACutTextWithAnEllipsis) {
    FontCache fonts(SurfaceRenderer::DefaultFontPath());
    ASSERT_TRUE(fonts.Ok());
    TextRenderer text(fonts);
    const int lineSkip = fonts.MetricsOf(30).lineSkip;
    const int height = fonts.MetricsOf(30).height;
    // The second line needs its own height but no further skip, so this rectangle holds exactly
    // two lines and a third one has to be cut. Sizes come from the font's metrics, as they differ
    // between fonts.
    const PixelRect twoLines{0, 0, 300, lineSkip + height};
    struct Case {
        const char* text;
        PixelRect rect;
        std::u32string shown;
    };
    const Case cases[] = {
        {"はい", twoLines, U"はい"},
        {"一行目\n二行目", twoLines, U"一行目\n二行目"},
        {"一\n二\n三", twoLines, U"一\n二…"},
        // Ten 30-pixel characters fill a 300-pixel line; the cut line gives one up for "…".
        {"あいうえおかきくけこさしすせそたちつてとなにぬねの", twoLines,
         U"あいうえおかきくけこ\nさしすせそたちつて…"},
        {"あいうえおかきくけこさしすせそ", {0, 0, 300, height}, U"あいうえおかきくけ…"},
        {"あいうえお", {}, U"あいうえお"},  // unbounded
    };
    for (const Case& c : cases) EXPECT_EQ(text.ShownText(c.text, 30, c.rect), c.shown) << c.text;
}

}  // namespace
}  // namespace app
