/*
 * Breaks short texts into lines and checks where each line ends and how wide it is. Each UTF-8
 * case is decoded to code points, given one advance per code point, and passed to the breaker,
 * whose index ranges are then cut from the text and turned back into UTF-8 for comparison. The
 * table covers where lines break, and the separate test at the end uses uneven advances to pin the
 * reported widths.
 */
#include "platform/engine/LineBreaker.h"

#include "platform/engine/TextMeasure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::LineBreaker;

// Handles code points below 0x10000, which covers the texts here: U+3042 becomes the three bytes
// E3 81 82.
std::string Utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

struct BreakCase {
    const char* text;
    int maxWidth;  // every code point is 10 wide
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing case by its text and
// width.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" in " << c.maxWidth;
}

class LineBreakerCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakerCases, SplitsAsJapaneseTypesettingExpects) {
    const BreakCase& c = GetParam();
    std::u32string text = engine::TextMeasure::Decode(c.text);
    std::vector<int> advances(text.size(), 10);
    auto lines = LineBreaker::Break(text, advances, c.maxWidth);
    std::vector<std::string> got;
    for (const auto& line : lines) {
        got.push_back(Utf8(std::u32string_view(text).substr(line.begin, line.end - line.begin)));
        // A width of 0 means no limit, and a lone code point may be wider than the line, so
        // neither is held to the maximum.
        if (c.maxWidth > 0 && line.end - line.begin > 1) {
            EXPECT_LE(line.width, c.maxWidth);
        }
    }
    EXPECT_EQ(got, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakerCases,
    ::testing::Values(BreakCase{"あいうえお", 30, {"あいう", "えお"}},
                      BreakCase{"あいうえお", 50, {"あいうえお"}},
                      BreakCase{"あいうえお", 0, {"あいうえお"}}, BreakCase{"", 30, {""}},
                      BreakCase{"あ\n\nい", 30, {"あ", "", "い"}},
                      // 。 may not start a line: the character before it goes down with it.
                      BreakCase{"あいう。えお", 30, {"あい", "う。え", "お"}},
                      BreakCase{"あい」。う", 30, {"あ", "い」。", "う"}},
                      BreakCase{"ねぇっ", 20, {"ね", "ぇっ"}},
                      // An opening bracket may not end a line.
                      BreakCase{"あい「う」", 30, {"あい", "「う」"}},
                      // A code point wider than the line still gets one.
                      BreakCase{"あい", 5, {"あ", "い"}},
                      // Latin words break at spaces, and the space starts no line.
                      BreakCase{"ab cd ef", 40, {"ab ", "cd ", "ef"}},
                      BreakCase{"abcdefgh", 40, {"abcd", "efgh"}},
                      BreakCase{"名前はLucy Greyです", 80, {"名前はLucy ", "Greyです"}}));

// The first line's range ends at 3 and so holds the space, but its width is 10 + 12 = 22, without
// the space's 5. The next letter would bring the line to 37, over 30.
TEST(LineBreaker, WidthsLeaveOutTrailingSpaces) {
    std::u32string text = U"ab cd";
    std::vector<int> advances = {10, 12, 5, 10, 10};
    auto lines = LineBreaker::Break(text, advances, 30);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (LineBreaker::Line{0, 3, 22}));
    EXPECT_EQ(lines[1], (LineBreaker::Line{3, 5, 20}));
}

}  // namespace
