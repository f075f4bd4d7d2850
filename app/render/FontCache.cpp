/*
 * Turns characters into coverage masks through SDL_ttf and keeps the results. The constructor
 * picks a face in the file and sets ok_, without which Font hands out no font and callers get
 * nominal sizes. Font owns the open handles in fonts_, and GlyphOf fills glyphs_ from them under a
 * key of size and character. The two maps are tied: closing a size to make room also drops its
 * glyphs. Sizes from callers are clamped before they reach Font, which takes its argument as
 * given.
 */
#include "app/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/engine/Log.h"

namespace app {
namespace {

constexpr int kProbeSize = 16;

// The lower bound keeps sizes positive, so a size fits the high half of a glyph key and comes back
// unchanged from the shift in Font.
int ClampSize(int size) {
    return std::clamp(size, 1, 512);
}

bool IsJapaneseFace(const char* family) {
    if (!family) return false;
    std::string name(family);
    return name.size() >= 2 && name.compare(name.size() - 2, 2, "JP") == 0;
}

}  // namespace

FontCache::FontCache(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        engine::Log::Error(
            "Font: no Japanese font found (install fonts-noto-cjk); labels are "
            "drawn as boxes");
        return;
    }
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("Font: SDL_ttf cannot start: ") + TTF_GetError());
        return;
    }
    // Set before the font is opened, so the destructor balances TTF_Init even when the file proves
    // unusable.
    ttfStarted_ = true;
    TTF_Font* probe = TTF_OpenFontIndex(file_.c_str(), kProbeSize, 0);
    if (!probe) {
        engine::Log::Error("Font " + file_.string() + ": " + TTF_GetError() +
                           "; labels are drawn as boxes");
        return;
    }
    long faces = TTF_FontFaces(probe);
    const char* first = TTF_FontFaceFamilyName(probe);
    family_ = first ? first : "";
    if (!IsJapaneseFace(first)) {
        for (long i = 1; i < faces; ++i) {
            TTF_Font* face = TTF_OpenFontIndex(file_.c_str(), kProbeSize, i);
            if (!face) continue;
            const char* name = TTF_FontFaceFamilyName(face);
            bool jp = IsJapaneseFace(name);
            if (jp) {
                faceIndex_ = i;
                family_ = name;
            }
            TTF_CloseFont(face);
            if (jp) break;
        }
    }
    TTF_CloseFont(probe);
    // Provides goes through Font, which returns null until ok_ is set, so this must come first.
    // Missing Japanese glyphs are logged but leave the font usable.
    ok_ = true;
    if (!Provides(U'あ') || !Provides(U'漢'))
        engine::Log::Error("Font " + file_.string() + " (" + family_ +
                           ") has no Japanese glyphs; Japanese text shows as boxes");
}

FontCache::~FontCache() {
    // Fonts are closed before TTF_Quit, since they need the library running. A null entry is an
    // open that failed.
    for (auto& [size, open] : fonts_)
        if (open.font) TTF_CloseFont(open.font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* FontCache::Font(int pixelSize) {
    if (!ok_) return nullptr;
    auto it = fonts_.find(pixelSize);
    // A hit may hold null: a size that failed to open keeps that answer until its entry is
    // evicted.
    if (it != fonts_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    if (fonts_.size() >= kMaxSizes) {
        auto oldest = std::min_element(
            fonts_.begin(), fonts_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        // Copied out because the erase below invalidates oldest, and the size is still needed to
        // find its glyphs.
        int size = oldest->first;
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
        std::erase_if(glyphs_,
                      [size](const auto& g) { return static_cast<int>(g.first >> 32) == size; });
    }
    TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixelSize, faceIndex_);
    if (!font)
        engine::Log::Error("Font " + file_.string() + " at " + std::to_string(pixelSize) +
                           " px: " + TTF_GetError());
    fonts_.emplace(pixelSize, OpenFont{font, ++uses_});  // a failure is not retried every frame
    return font;
}

// Asks at the probe size, which takes a slot in fonts_ like a drawn size and so can evict another
// one.
bool FontCache::Provides(char32_t c) {
    TTF_Font* font = Font(kProbeSize);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

FontCache::Metrics FontCache::MetricsOf(int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    if (TTF_Font* font = Font(pixelSize)) return {TTF_FontHeight(font), TTF_FontLineSkip(font)};
    // At 32 px this gives a height of 40 and a line skip of 44.
    int h = pixelSize + pixelSize / 4;
    return {h, h + pixelSize / 8};
}

const FontCache::Glyph& FontCache::GlyphOf(int pixelSize, char32_t c) {
    pixelSize = ClampSize(pixelSize);
    // Size in the high 32 bits, character in the low: 32 px and U+3042 give 0x0000002000003042.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint32_t>(c);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // A text with thousands of distinct characters in many sizes starts over rather than
    // growing without bound.
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();

    // Stays empty with no advance for control characters below 0x20, and is cached like the
    // others.
    Glyph glyph;
    TTF_Font* font = Font(pixelSize);
    int advance = 0;
    // Invisible marks (variation selectors after an emoji, zero-width spaces and joiners)
    // take no room and leave no box.
    const bool invisible = (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) ||
                           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    if (font && invisible && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) {
        // the empty glyph
    } else if (font && c > 0x20 && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) {
        // A hollow box as wide as a kana, as tall as the ink of a line.
        const int height = TTF_FontHeight(font);
        const int ascent = TTF_FontAscent(font);
        glyph.advance = pixelSize;
        glyph.width = pixelSize;
        glyph.height = height;
        glyph.mask.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(height), 0);
        // At 32 px the stroke is 2 and the box spans columns 4 to 27, its bottom edge on the
        // baseline; below 28 px the stroke is 1.
        const int stroke = std::max(1, pixelSize / 14);
        const int x0 = pixelSize / 8, x1 = pixelSize - pixelSize / 8;
        const int y0 = std::max(0, ascent - pixelSize * 7 / 8), y1 = std::min(height, ascent);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (x < x0 + stroke || x >= x1 - stroke || y < y0 + stroke || y >= y1 - stroke)
                    glyph.mask[static_cast<size_t>(y * glyph.width + x)] = 255;
    } else if (font && c >= 0x20 &&
               TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr,
                                  &advance) == 0) {
        glyph.advance = advance;
        SDL_Color white{255, 255, 255, 255};
        // A space needs only its advance. If rendering fails, the mask stays empty but the advance
        // still moves the pen.
        SDL_Surface* s =
            c == U' ' ? nullptr : TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), white);
        if (s) {
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                glyph.width = argb->w;
                glyph.height = argb->h;
                glyph.mask.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
                for (int y = 0; y < argb->h; ++y) {
                    // Rows are stepped by pitch in bytes, as a surface may pad them, while the
                    // mask is packed. The text is rendered white, so the coverage is all in the
                    // alpha byte.
                    const auto* row = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                    for (int x = 0; x < argb->w; ++x)
                        glyph.mask[static_cast<size_t>(y * argb->w + x)] =
                            static_cast<uint8_t>(row[x] >> 24);
                }
                if (argb != s) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
        }
    } else if (!font && c >= 0x20) {
        glyph.advance = c < 0x80 ? pixelSize / 2 : pixelSize;
    }
    return glyphs_.emplace(key, std::move(glyph)).first->second;
}

}  // namespace app
