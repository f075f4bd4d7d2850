/*
 * Breaks text greedily: widths are added up until a code point no longer fits, then ChooseBreak
 * moves the break back to suit words and punctuation. Code points between the break and the
 * overflow are carried to the next line and measured again. Each paragraph between newlines is
 * handled on its own.
 */
#include "platform/engine/LineBreaker.h"

namespace engine {
namespace {

constexpr std::u32string_view kNoStart =
    U"、。，．・：；？！ー…‥」』）］｝〕〉》】〙〗〟’”ゝゞヽヾ々"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ)]},.!?:;";
constexpr std::u32string_view kNoEnd = U"「『（［｛〔〈《【〘〖〝‘“([{";

bool IsWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           c == U'\'' || c == U'-';
}

// Where to end a line that overflows at `overflow` (which does not fit) when it began at
// `begin`; always > begin.
size_t ChooseBreak(std::u32string_view text, size_t begin, size_t overflow) {
    size_t brk = overflow;
    // The overflow falls inside a word. In "ab cdef" overflowing at index 5, the space at 2 gives
    // a break at 3, so "cdef" moves down whole. A word with no space before it on the line is cut
    // instead.
    if (IsWordChar(text[brk]) && IsWordChar(text[brk - 1])) {
        for (size_t k = brk - 1; k > begin; --k)
            if (text[k] == U' ') return k + 1;
    }
    // Two steps at most: a longer run of closing marks is let through rather than leaving
    // a nearly empty line.
    for (int step = 0; step < 2 && brk > begin + 1 && LineBreaker::NoLineStart(text[brk]); ++step)
        --brk;
    while (brk > begin + 1 && LineBreaker::NoLineEnd(text[brk - 1])) --brk;
    return brk;
}

}  // namespace

bool LineBreaker::NoLineStart(char32_t c) {
    return kNoStart.find(c) != std::u32string_view::npos;
}

bool LineBreaker::NoLineEnd(char32_t c) {
    return kNoEnd.find(c) != std::u32string_view::npos;
}

std::vector<LineBreaker::Line> LineBreaker::Break(std::u32string_view text,
                                                  std::span<const int> advances, int maxWidth) {
    std::vector<Line> lines;
    // Trailing spaces stay in the line's range but not in its width. Code points without an
    // advance count as 0.
    auto width = [&](size_t begin, size_t end) {
        while (end > begin && text[end - 1] == U' ') --end;
        int w = 0;
        for (size_t k = begin; k < end; ++k) w += k < advances.size() ? advances[k] : 0;
        return w;
    };
    auto advance = [&](size_t k) { return k < advances.size() ? advances[k] : 0; };
    size_t i = 0;
    while (true) {
        size_t paraEnd = text.find(U'\n', i);
        if (paraEnd == std::u32string_view::npos) paraEnd = text.size();
        size_t begin = i;
        int used = 0;
        for (size_t j = begin; j < paraEnd; ++j) {
            // Requiring j > begin gives every line at least one code point, so ChooseBreak can
            // look at the one before the overflow.
            if (maxWidth > 0 && j > begin && used + advance(j) > maxWidth) {
                size_t brk = ChooseBreak(text, begin, j);
                lines.push_back({begin, brk, width(begin, brk)});
                begin = brk;
                while (begin < j && text[begin] == U' ') ++begin;
                // For six code points of width 20 and a limit of 100, a break moved from 5 back to
                // 4 leaves one carried over, so used restarts at 20.
                used = 0;
                for (size_t k = begin; k < j; ++k) used += advance(k);
            }
            // A space that opens a paragraph is kept, since the previous line then ended at the
            // newline, one position earlier.
            if (j == begin && text[j] == U' ' && !lines.empty() && lines.back().end == j) {
                ++begin;  // a space right after a break
                continue;
            }
            used += advance(j);
        }
        // Pushed even when empty, so "a\n" gives two lines, [0, 1) and [2, 2).
        lines.push_back({begin, paraEnd, width(begin, paraEnd)});
        if (paraEnd == text.size()) break;
        i = paraEnd + 1;
    }
    return lines;
}

}  // namespace engine
