#pragma once
// Lays labels out (wrapped to their rectangle, aligned) and draws them glyph by glyph. A
// layout is kept per (text, pixel size, width), so a label that does not change is not laid
// out again each frame; colour and position are applied when drawing, so fades cost nothing.
//
//   app::TextRenderer text(fonts);
//   text.Draw(canvas, "ようこそ", 32, {40, 100, 640, 80}, engine::TextAlignment::MiddleCenter,
//             engine::Color::Black());
//   text.EndFrame();                      // once per frame: forgets layouts long unused
//
// Lines that do not fit the rectangle's height are left out (the first line always shows):
// the last line shown then ends in "…", shortened to make room, so a cut text says so, and
// everything is cut to the rectangle. Without a usable font a non-empty text is drawn
// as a crossed box filling the rectangle. Not supported: rich text, best fit, outlines,
// line spacing other than the font's.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/FontCache.h"
#include "app/render/PixelCanvas.h"
#include "platform/engine/LineBreaker.h"
#include "platform/engine/TextLabel.h"

namespace app {

class TextRenderer {
public:
    struct Layout {
        std::u32string text;
        std::vector<int> advances;
        std::vector<engine::LineBreaker::Line> lines;
        FontCache::Metrics metrics;
    };
    // Where the text ends: the spot for an input field's caret.
    struct Caret {
        int x = 0;
        int y = 0;  // top of the last line
        int height = 0;
    };

    explicit TextRenderer(FontCache& fonts) : fonts_(fonts) {}

    // `maxWidth` <= 0: no wrapping.
    const Layout& LayoutOf(std::string_view utf8, int pixelSize, int maxWidth);
    Caret Draw(PixelCanvas& canvas, std::string_view utf8, int pixelSize, PixelRect rect,
               engine::TextAlignment alignment, engine::Color color);
    // The lines Draw shows in `rect`, '\n' between them, "…" at the end of a cut text.
    std::u32string ShownText(std::string_view utf8, int pixelSize, PixelRect rect);
    void EndFrame();
    size_t CachedLayouts() const { return layouts_.size(); }

    static std::u32string Decode(std::string_view utf8);

private:
    // What of a layout fits a rectangle: the lines, and where the last one is cut for "…".
    struct Fit {
        size_t lines = 0;
        bool cut = false;
        size_t lastEnd = 0;  // the last line's end when cut
        int lastWidth = 0;
    };
    Fit FitOf(const Layout& layout, int pixelSize, PixelRect rect);

    struct Entry {
        Layout layout;
        uint64_t lastUsed = 0;
    };
    static constexpr size_t kKeepLayouts = 256;
    static constexpr uint64_t kStaleFrames = 120;

    FontCache& fonts_;
    std::unordered_map<std::string, Entry> layouts_;
    std::string key_;  // reused to build lookup keys without a new allocation each time
    uint64_t frame_ = 0;
};

}  // namespace app
