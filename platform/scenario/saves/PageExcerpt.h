#pragma once
// The first characters of a page as a save lists it: the speaker's name, then the text on one
// line, cut at a code point and ended with "…" when it goes on.
//
//   scenario::PageExcerpt::Of("べるな", "「ありがとう\nございます」", 8);   // "べるな「ありがとう
//   ご…"
//
// Invalid UTF-8 is repaired first, so an excerpt is always text a font can draw and a save
// can read back. Not supported: measuring the width the text takes on screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace scenario {

class PageExcerpt {
public:
    static constexpr size_t kCodePoints = 16;  // one line of a save row

    static std::string Of(std::string_view name, std::string_view text,
                          size_t codePoints = kCodePoints);
};

}  // namespace scenario
