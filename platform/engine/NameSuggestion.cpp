/*
 * Picks the listed name nearest to a mistyped one. Texts are decoded to case-folded code points,
 * the length of the name asked for sets a limit, and the candidates are scanned in order while the
 * best distance so far tightens the bound. The overloads for views and strings share one template,
 * and the hint only wraps its result in a phrase.
 */
#include "platform/engine/NameSuggestion.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Code points with ASCII letters folded to lower case; a byte that starts no valid sequence
// stands for itself, so broken text still compares.
std::u32string FoldedCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        size_t length = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        // The length test comes first, so a sequence cut off at the end of the text is rejected
        // before its missing bytes are read.
        bool valid = length > 0 && static_cast<size_t>(end - p) >= length;
        for (size_t i = 1; valid && i < length; ++i) valid = (p[i] & 0xC0) == 0x80;
        if (!valid) {
            out.push_back(0xDC00u + c);  // a lone surrogate: never a real character
            ++p;
            continue;
        }
        // The mask keeps the payload bits of the first byte; each later byte adds six. For C3 A9
        // that is 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = length == 1   ? c
                      : length == 2 ? c & 0x1Fu
                      : length == 3 ? c & 0x0Fu
                                    : c & 0x07u;
        for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (p[i] & 0x3Fu);
        if (cp >= U'A' && cp <= U'Z') cp += U'a' - U'A';
        out.push_back(cp);
        p += length;
    }
    return out;
}

// Row i, column j holds the steps from the first i code points of `a` to the first j of `b`. For
// "ab" and "ba" the swap case at i = j = 2 takes before[0] + 1 = 1, where substitutions alone
// would cost 2.
size_t OsaDistance(const std::u32string& a, const std::u32string& b) {
    // Three rows of the table: two back for a swap of neighbours.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, before[j - 2] + 1);
            current[j] = best;
        }
        // Rotates the rows: the finished one becomes `previous`, and the oldest is reused as
        // `current` and overwritten.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

size_t AllowedSteps(size_t codePoints) {
    if (codePoints <= 1) return 0;
    if (codePoints <= 4) return 1;
    if (codePoints <= 8) return 2;
    return 3;
}

template <typename Names>
std::optional<std::string_view> ClosestOf(std::string_view name, const Names& candidates) {
    const std::u32string folded = FoldedCodePoints(name);
    const size_t allowed = AllowedSteps(folded.size());
    std::optional<std::string_view> best;
    // One past the limit, so the strict comparisons below still accept a distance equal to it: a
    // six-letter name allows 2 and starts at 3.
    size_t bestDistance = allowed + 1;
    for (const auto& candidate : candidates) {
        const std::string_view text(candidate);
        // Compares the raw text, so a name that differs only in case is still offered, at distance
        // 0.
        if (text == name || text.empty()) continue;
        const std::u32string other = FoldedCodePoints(text);
        const size_t gap = folded.size() > other.size() ? folded.size() - other.size()
                                                        : other.size() - folded.size();
        // The distance is at least the difference in length, so such a candidate cannot win and
        // the table is skipped.
        if (gap >= bestDistance) continue;
        const size_t distance = OsaDistance(folded, other);
        if (distance < bestDistance) {
            bestDistance = distance;
            // A view into the caller's list, which must outlive the result.
            best = text;
        }
    }
    return best;
}

std::string HintFor(std::optional<std::string_view> closest) {
    if (!closest) return {};
    return "; did you mean '" + std::string(*closest) + "'?";
}

}  // namespace

size_t NameSuggestion::Distance(std::string_view a, std::string_view b) {
    return OsaDistance(FoldedCodePoints(a), FoldedCodePoints(b));
}

std::optional<std::string_view> NameSuggestion::Closest(
    std::string_view name, const std::vector<std::string_view>& candidates) {
    return ClosestOf(name, candidates);
}

std::optional<std::string_view> NameSuggestion::Closest(
    std::string_view name, const std::vector<std::string>& candidates) {
    return ClosestOf(name, candidates);
}

std::string NameSuggestion::Hint(std::string_view name,
                                 const std::vector<std::string_view>& candidates) {
    return HintFor(ClosestOf(name, candidates));
}

std::string NameSuggestion::Hint(std::string_view name,
                                 const std::vector<std::string>& candidates) {
    return HintFor(ClosestOf(name, candidates));
}

}  // namespace engine
