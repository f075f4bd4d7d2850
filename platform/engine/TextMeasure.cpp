/*
 * Decodes a label's UTF-8 text, gives each code point a pixel advance and lets LineBreaker split
 * it into lines, returned as byte ranges of the original text. The work is done in pixels: sizes
 * are multiplied by Scale on the way in, and HeightFor divides by it on the way out. Scale,
 * Advance and MetricsOf are virtual, so an installed measure changes the numbers but not the
 * steps.
 */
#include "platform/engine/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/LineBreaker.h"
#include "platform/engine/World.h"

namespace engine {

TextMeasure& TextMeasure::Current() {
    if (World* world = World::Current())
        if (auto* installed = world->Context().Find<TextMeasure>()) return *installed;
    // Stateless: every World without a measure of its own may share it.
    static TextMeasure fixed;
    return fixed;
}

int TextMeasure::Advance(int pixelSize, char32_t c) {
    return c < 0x80 ? pixelSize / 2 : pixelSize;
}

// At 30 pixels the height is 30 + 7 = 37 and the skip 37 + 3 = 40.
TextMeasure::Metrics TextMeasure::MetricsOf(int pixelSize) {
    const int h = pixelSize + pixelSize / 4;
    return {h, h + pixelSize / 8};
}

int TextMeasure::PixelSize(int fontSize) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * Scale())));
}

// The last line needs its height only, not a full skip. With height 37 and skip 40, a box of 220
// fits (220 - 37) / 40 + 1 = 5 lines. The first test also keeps a zero skip out of the division.
size_t TextMeasure::LinesThatFit(int boxHeight, Metrics metrics) {
    if (metrics.lineSkip <= 0 || boxHeight <= metrics.height) return 1;
    return static_cast<size_t>((boxHeight - metrics.height) / metrics.lineSkip) + 1;
}

TextMeasure::Layout TextMeasure::Measure(std::string_view utf8, int fontSize, Vec2 box) {
    const float scale = Scale();
    const int pixelSize = PixelSize(fontSize);
    std::vector<size_t> offsets;
    const std::u32string text = Decode(utf8, &offsets);
    std::vector<int> advances;
    advances.reserve(text.size());
    for (char32_t c : text) advances.push_back(Advance(pixelSize, c));
    // Rounded down: the renderer's box of the same label is never narrower or lower.
    const int width = box.x > 0 ? static_cast<int>(std::floor(box.x * scale)) : 0;
    Layout layout;
    for (const LineBreaker::Line& line : LineBreaker::Break(text, advances, width > 0 ? width : 0))
        layout.lines.push_back({offsets[line.begin], offsets[line.end]});
    // Without a box height, fitting keeps its default of one line.
    if (box.y > 0)
        layout.fitting = std::min(
            layout.lines.size(),
            LinesThatFit(static_cast<int>(std::floor(box.y * scale)), MetricsOf(pixelSize)));
    return layout;
}

// Zero lines are sized as one. Two lines at size 30 and scale 1 need 40 + 37 = 77 pixels, so the
// answer is 78.
float TextMeasure::HeightFor(size_t lines, int fontSize) {
    const Metrics m = MetricsOf(PixelSize(fontSize));
    const int pixels = static_cast<int>(std::max<size_t>(lines, 1) - 1) * m.lineSkip + m.height;
    // A pixel more than the lines need: the renderer rounds its box's edges, not its height.
    return std::ceil(static_cast<float>(pixels + 1) / Scale());
}

std::u32string TextMeasure::Decode(std::string_view s, std::vector<size_t>* byteOffsets) {
    std::u32string out;
    out.reserve(s.size());
    if (byteOffsets) {
        byteOffsets->clear();
        byteOffsets->reserve(s.size() + 1);
    }
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // A byte that starts no sequence fitting in the rest of the text stays U+FFFD, and
        // decoding resumes at the very next byte.
        char32_t c = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b >> 5) == 0x6 && i + 1 < s.size()) {
            c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((b >> 4) == 0xE && i + 2 < s.size()) {
            // The lead byte gives four bits and the others six each: E3 81 82 becomes U+3042.
            c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < s.size()) {
            c = (b & 0x07u) << 18 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12 |
                (static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        // Kept before advancing, since the index must move on even when '\r' is skipped. A skipped
        // '\r' records no offset, which keeps offsets and code points in step.
        const size_t at = i;
        i += n;
        if (c == U'\r') continue;
        out.push_back(c == U'\t' ? U' ' : c);
        if (byteOffsets) byteOffsets->push_back(at);
    }
    // The extra entry lets a line that ends at the end of the text look up its end offset.
    if (byteOffsets) byteOffsets->push_back(s.size());
    return out;
}

}  // namespace engine
