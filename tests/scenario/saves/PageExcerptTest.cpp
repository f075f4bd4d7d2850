/*
 * Checks with a table of cases that an excerpt is the name followed by the text on one line, with
 * each line break or tab character replaced by a space.
 */
#include "platform/scenario/saves/PageExcerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PageExcerptTest, OneLineCutAtACodePoint) {
    struct Case {
        std::string name, text;
        // Limits the text alone: 「ありがとう, a space and ご make 8, and the name and the … come on top.
        size_t codePoints;
        std::string excerpt;
    };
    const std::vector<Case> cases = {
        {"", "春の朝。", 8, "春の朝。"},
        {"べるな", "「ありがとう\nございます」", 8, "べるな「ありがとう ご…"},
        {"", "あいうえお", 5, "あいうえお"},  // exactly the length: no mark
        {"", "a\r\n\tb", 8, "a   b"},
        {"", "あ\xE3\x81", 8, "あ\xEF\xBF\xBD"},  // a cut sequence is repaired, not kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(scenario::PageExcerpt::Of(c.name, c.text, c.codePoints), c.excerpt) << c.text;
}

}  // namespace
