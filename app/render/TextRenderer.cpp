/*
 * Turns a UTF-8 label into wrapped lines of glyph masks blended onto a canvas. Draw and ShownText
 * both take a layout from LayoutOf and pass it to FitOf, which decides how many lines the
 * rectangle takes and where the last is cut, so the reported text matches the drawn one. LayoutOf
 * stamps what it returns with the current frame number; EndFrame advances that number and drops
 * stale layouts, so a layout reference must not be kept across it.
 */
#include "app/render/TextRenderer.h"

#include <algorithm>

#include "platform/engine/TextMeasure.h"

namespace app {
namespace {

// These four tests split an alignment into two axes. Draw centres whatever is neither left nor
// right, and likewise whatever is neither upper nor lower.
bool IsLeft(engine::TextAlignment a) {
    using enum engine::TextAlignment;
    return a == UpperLeft || a == MiddleLeft || a == LowerLeft;
}
bool IsRight(engine::TextAlignment a) {
    using enum engine::TextAlignment;
    return a == UpperRight || a == MiddleRight || a == LowerRight;
}
bool IsUpper(engine::TextAlignment a) {
    using enum engine::TextAlignment;
    return a == UpperLeft || a == UpperCenter || a == UpperRight;
}
bool IsLower(engine::TextAlignment a) {
    using enum engine::TextAlignment;
    return a == LowerLeft || a == LowerCenter || a == LowerRight;
}

}  // namespace

std::u32string TextRenderer::Decode(std::string_view utf8) {
    return engine::TextMeasure::Decode(utf8);
}

// The key puts the numbers first, so a text with colons stays unambiguous: size 32, width 640 and
// "a:b" give "32:640:a:b". The returned reference survives later insertions, since unordered_map
// does not move its elements.
const TextRenderer::Layout& TextRenderer::LayoutOf(std::string_view utf8, int pixelSize,
                                                   int maxWidth) {
    key_.clear();
    key_ += std::to_string(pixelSize);
    key_ += ':';
    key_ += std::to_string(maxWidth);
    key_ += ':';
    key_ += utf8;
    auto it = layouts_.find(key_);
    if (it == layouts_.end()) {
        Layout layout;
        layout.text = Decode(utf8);
        // One advance per code point: FitOf indexes this list with positions in the text.
        layout.advances.reserve(layout.text.size());
        for (char32_t c : layout.text)
            layout.advances.push_back(fonts_.GlyphOf(pixelSize, c).advance);
        layout.lines = engine::LineBreaker::Break(layout.text, layout.advances, maxWidth);
        layout.metrics = fonts_.MetricsOf(pixelSize);
        it = layouts_.emplace(key_, Entry{std::move(layout), 0}).first;
    }
    // Stamped on a hit and on a new entry alike, so the 0 given above does not make a fresh layout
    // look old.
    it->second.lastUsed = frame_;
    return it->second.layout;
}

namespace {
constexpr char32_t kEllipsis = U'…';
}

// An empty rectangle sets no limit: the lines all count as fitting and nothing is cut.
TextRenderer::Fit TextRenderer::FitOf(const Layout& layout, int pixelSize, PixelRect rect) {
    const FontCache::Metrics m = layout.metrics;
    Fit fit;
    fit.lines = layout.lines.size();
    if (rect.Empty()) return fit;
    fit.lines =
        std::min(fit.lines, engine::TextMeasure::LinesThatFit(rect.h, {m.height, m.lineSkip}));
    if (fit.lines == layout.lines.size()) return fit;
    fit.cut = true;
    // Relies on at least one line fitting; with zero the index would wrap around.
    const engine::LineBreaker::Line& last = layout.lines[fit.lines - 1];
    const int room = rect.w - fonts_.GlyphOf(pixelSize, kEllipsis).advance;
    fit.lastEnd = last.end;
    fit.lastWidth = last.width;
    // Drops code points from the end until the ellipsis fits. With a width of 100, an ellipsis of
    // 20 and ten glyphs of 10 each, room is 80, so two go and eight stay. In a rectangle narrower
    // than the ellipsis the line shrinks to nothing and the ellipsis stands alone.
    while (fit.lastEnd > last.begin && fit.lastWidth > room) {
        --fit.lastEnd;
        fit.lastWidth -= layout.advances[fit.lastEnd];
    }
    return fit;
}

std::u32string TextRenderer::ShownText(std::string_view utf8, int pixelSize, PixelRect rect) {
    const Layout& layout = LayoutOf(utf8, pixelSize, rect.Empty() ? 0 : rect.w);
    Fit fit = FitOf(layout, pixelSize, rect);
    std::u32string shown;
    for (size_t l = 0; l < fit.lines; ++l) {
        const engine::LineBreaker::Line& line = layout.lines[l];
        size_t end = fit.cut && l + 1 == fit.lines ? fit.lastEnd : line.end;
        if (l > 0) shown += U'\n';
        shown.append(layout.text, line.begin, end - line.begin);
    }
    if (fit.cut) shown += kEllipsis;
    return shown;
}

TextRenderer::Caret TextRenderer::Draw(PixelCanvas& canvas, std::string_view utf8, int pixelSize,
                                       PixelRect rect, engine::TextAlignment alignment,
                                       engine::Color color) {
    bool bounded = !rect.Empty();
    if (!fonts_.Ok()) {
        if (!utf8.empty() && bounded) canvas.CrossedBox(rect, color, 2);
        return {rect.x, rect.y, rect.h};
    }
    const Layout& layout = LayoutOf(utf8, pixelSize, bounded ? rect.w : 0);
    const FontCache::Metrics m = layout.metrics;
    const Fit fit = FitOf(layout, pixelSize, rect);
    const size_t shown = fit.lines;
    // Full skips between lines plus one line height: three lines with skip 40 and height 36 take
    // 116.
    int blockHeight = static_cast<int>(shown - 1) * m.lineSkip + m.height;
    int top = rect.y;
    // A block taller than the rectangle gives a negative offset: middle text then sticks out above
    // and below, lower text above only, and the clip cuts it.
    if (!IsUpper(alignment))
        top = IsLower(alignment) ? rect.y + rect.h - blockHeight
                                 : rect.y + (rect.h - blockHeight) / 2;

    PixelRect saved = canvas.Clip();
    // Intersected with the clip in force, so a surrounding mask still cuts the text; the old clip
    // is put back before returning.
    if (bounded) canvas.SetClip(saved.Intersect(rect));
    Caret caret{rect.x, top, m.height};
    for (size_t l = 0; l < shown; ++l) {
        const engine::LineBreaker::Line& line = layout.lines[l];
        const bool elided = fit.cut && l + 1 == shown;
        const size_t end = elided ? fit.lastEnd : line.end;
        // The ellipsis counts towards the width, or right-aligned and centred lines would sit too
        // far right.
        int width =
            elided ? fit.lastWidth + fonts_.GlyphOf(pixelSize, kEllipsis).advance : line.width;
        int x = rect.x;
        if (!IsLeft(alignment))
            x = IsRight(alignment) ? rect.x + rect.w - width : rect.x + (rect.w - width) / 2;
        int y = top + static_cast<int>(l) * m.lineSkip;
        auto put = [&](char32_t c) {
            const FontCache::Glyph& g = fonts_.GlyphOf(pixelSize, c);
            // A glyph without a mask draws nothing but still moves the pen.
            if (!g.mask.empty()) canvas.BlitMask(g.mask.data(), g.width, g.height, x, y, color);
            x += g.advance;
        };
        for (size_t k = line.begin; k < end; ++k) put(layout.text[k]);
        if (elided) put(kEllipsis);
        caret = {x, y, m.height};
    }
    canvas.SetClip(saved);
    return caret;
}

// Up to 256 layouts nothing is dropped, however old. Above that, a layout last used in frame 100
// survives while the counter is at most 220 and goes at 221.
void TextRenderer::EndFrame() {
    ++frame_;
    if (layouts_.size() <= kKeepLayouts) return;
    std::erase_if(layouts_,
                  [&](const auto& kv) { return kv.second.lastUsed + kStaleFrames < frame_; });
}

}  // namespace app
