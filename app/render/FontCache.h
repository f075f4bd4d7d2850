#pragma once
// One font file opened through SDL2_ttf at each pixel size the labels ask for, with every
// glyph rendered once per size and kept as a coverage mask.
//
//   app::FontCache fonts("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
//   if (!fonts.Ok()) { ... }                     // one error line was logged
//   const app::FontCache::Glyph& g = fonts.GlyphOf(32, U'あ');
//   canvas.BlitMask(g.mask.data(), g.width, g.height, penX, lineTop, colour);
//   penX += g.advance;
//
// In a font collection the face whose family name ends in "JP" is chosen (Noto Sans CJK
// holds JP, KR, SC, TC and HK faces with different glyph shapes for the same code points);
// otherwise the first face. Glyph masks are as tall as the font (line top to line bottom),
// so a line is drawn by placing its glyphs side by side. Sizes are clamped to 1..512; the
// least recently used of more than 16 sizes is closed with its glyphs. A Glyph reference is
// valid until the next call. A character the font does not have is drawn as a hollow box
// of our own (a name typed with an emoji must not vanish, whatever the font's own
// missing-glyph shape is).
// Not supported: kerning, ligatures and shaping, fallback fonts, bold or italic styles.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace app {

class FontCache {
public:
    struct Glyph {
        int advance = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> mask;  // width × height coverage, top row first
    };
    struct Metrics {
        int height = 0;    // ascent to descent
        int lineSkip = 0;  // from one line's top to the next
    };

    // Opens the file (logging one error line when it cannot be used).
    explicit FontCache(std::filesystem::path file);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool Ok() const { return ok_; }
    const std::string& FamilyName() const { return family_; }
    // Whether the font has its own glyph for `c` (not the missing-glyph box).
    bool Provides(char32_t c);

    // Without a usable font: an empty glyph of the size's nominal advance (size / 2 for
    // ASCII, size otherwise) and metrics from the size, so layout still works.
    const Glyph& GlyphOf(int pixelSize, char32_t c);
    Metrics MetricsOf(int pixelSize);

    size_t GlyphCount() const { return glyphs_.size(); }

private:
    static constexpr size_t kMaxGlyphs = 8192;
    // Each size is a FreeType face of its own; an animated scale asks for many sizes.
    static constexpr size_t kMaxSizes = 16;
    struct OpenFont {
        _TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    _TTF_Font* Font(int pixelSize);

    std::filesystem::path file_;
    long faceIndex_ = 0;
    bool ttfStarted_ = false;
    bool ok_ = false;
    std::string family_;
    std::unordered_map<int, OpenFont> fonts_;
    uint64_t uses_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace app
