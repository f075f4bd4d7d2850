#pragma once
// Splits text into lines that fit a width, at any code point (Japanese has no spaces), with
// the light line-breaking rules of Japanese typesetting: closing brackets, 。、！？, small kana
// and the long-vowel mark never start a line, opening brackets never end one. Runs of Latin
// letters and digits break at their last space, like words.
//
//   std::u32string text = U"こんにちは。";
//   std::vector<int> widths(text.size(), 20);
//   auto lines = engine::LineBreaker::Break(text, widths, 100);
//   // Five fit, but "。" may not start a line: "こんにち" and "は。".
//
// '\n' always ends a line. A line keeps at least one code point, so a code point wider than
// the width gets a line of its own. Spaces where a line was broken are not counted in its
// width and do not start the next line. Not supported: hyphenation, hanging punctuation,
// bidirectional text.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class LineBreaker {
public:
    struct Line {
        size_t begin;  // [begin, end) of the code points; '\n' belongs to no line
        size_t end;
        int width;
        constexpr bool operator==(const Line&) const = default;
    };

    // `advances[i]` is the width of `text[i]`; `maxWidth` <= 0 breaks only at '\n'.
    // Always at least one line (an empty one for empty text).
    static std::vector<Line> Break(std::u32string_view text, std::span<const int> advances,
                                   int maxWidth);

    static bool NoLineStart(char32_t c);
    static bool NoLineEnd(char32_t c);
};

}  // namespace engine
