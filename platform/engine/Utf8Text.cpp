/*
 * Works on bytes: a code point is counted or cut at its first byte, and bytes of the form 10xxxxxx
 * are passed over as part of the one before.
 */
#include "platform/engine/Utf8Text.h"

#include <utf8.h>
#include <iterator>

namespace engine {
namespace {

bool IsTrail(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string Utf8Text::Valid(std::string_view text) {
    if (utf8::is_valid(text.begin(), text.end())) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

size_t Utf8Text::CodePoints(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if (!IsTrail(c)) ++n;
    return n;
}

std::string_view Utf8Text::Truncate(std::string_view text, size_t limit) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsTrail(text[i])) continue;
        // The cut falls just before the first code point over the limit: "あいう" with limit 2 stops
        // at i = 6.
        if (seen == limit) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::string_view Utf8Text::DropLast(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsTrail(text[end - 1])) --end;
    // The loop leaves `end` just past a lead byte, which goes too; at 0 there is none, and 0 - 1
    // would wrap.
    return text.substr(0, end == 0 ? 0 : end - 1);
}

}  // namespace engine
