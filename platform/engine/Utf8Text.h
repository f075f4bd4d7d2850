#pragma once
// Code-point work on UTF-8 text for the widgets: counting, cutting and repairing without
// ever splitting a multi-byte sequence (a cut inside "あ" would leave bytes no font draws
// and no save can read back).
//
//   Utf8Text::CodePoints("あいう");              // 3 (9 bytes)
//   Utf8Text::Truncate("あいう", 2);             // "あい"
//   Utf8Text::Valid("a\xFF");                    // "a\uFFFD"
//
// Code points, not what a reader sees as one character: a letter with a combining mark
// or an emoji sequence counts as several. Not supported: grapheme clusters, normalisation.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8Text {
public:
    // `text` with every invalid sequence replaced by U+FFFD.
    static std::string Valid(std::string_view text);
    // Code points of valid UTF-8 text.
    static size_t CodePoints(std::string_view text);
    // The first `limit` code points of valid UTF-8 text.
    static std::string_view Truncate(std::string_view text, size_t limit);
    // Valid UTF-8 text without its last code point ("" stays "").
    static std::string_view DropLast(std::string_view text);
};

}  // namespace engine
