#pragma once
// How much room a label's text takes, measured the way the host draws it: the lines it wraps
// into (LineBreaker over the font's advances) and how many of them a box shows. The platform
// splits long pages and grows choice buttons with it, so what it decides must agree with the
// renderer: the host installs a measure over its own font and drawing scale, and without one
// this class answers with fixed advances (an ASCII character half the font size, any other one
// the font size; the renderer's own stand-in for a missing font), so tests are deterministic.
//
//   engine::Installed<engine::TextMeasure> installed(world, fontMeasure);   // the host
//   auto layout = engine::TextMeasure::Current().Measure(text, 30, {650, 220});
//   if (layout.lines.size() > layout.fitting) ...   // the box cannot show all of it
//
// Sizes are reference-screen units, as labels are authored. A host drawing at another scale
// measures at that scale and rounds the box down, so what is said to fit does fit.
// Not supported: rich text, line spacing other than the font's, a change of scale after a
// text was measured (a window resized in the middle of a page).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Vec2.h"

namespace engine {

class TextMeasure {
public:
    struct Metrics {
        int height = 0;    // one line, ascent to descent
        int lineSkip = 0;  // from one line's top to the next
    };
    struct Line {
        size_t begin = 0;  // [begin, end) bytes of the UTF-8 text; '\n' belongs to no line
        size_t end = 0;
        bool operator==(const Line&) const = default;
    };
    struct Layout {
        std::vector<Line> lines;  // at least one
        size_t fitting = 1;       // how many of them the box shows (at least one)
    };

    virtual ~TextMeasure() = default;

    // `box.x` <= 0 wraps only at '\n'; `box.y` <= 0 shows one line.
    Layout Measure(std::string_view utf8, int fontSize, Vec2 box);
    // The height a box needs to show `lines` lines (reference units, rounded up).
    float HeightFor(size_t lines, int fontSize);

    // The one installed in the current World, else the fixed stand-in.
    static TextMeasure& Current();
    // Lines of `metrics` that a box `boxHeight` pixels high shows: the renderer cuts there.
    static size_t LinesThatFit(int boxHeight, Metrics metrics);
    // Code points as the renderer draws them ('\r' left out, a tab as a space, a damaged
    // sequence as U+FFFD); `byteOffsets`, when given, gets each one's first byte and then the
    // text's length.
    static std::u32string Decode(std::string_view utf8, std::vector<size_t>* byteOffsets = nullptr);

protected:
    // Pixels per reference unit of the drawing measured for.
    virtual float Scale() { return 1.0f; }
    virtual int Advance(int pixelSize, char32_t c);
    virtual Metrics MetricsOf(int pixelSize);

private:
    int PixelSize(int fontSize);
};

}  // namespace engine
