// A row longer than its message window goes on in parts of one page; each part waits for a
// tap, and the backlog keeps the row once, whole. Measured with TextMeasure's fixed advances:
// at 30 a code point is 30 wide and a line 40 high (37 for the last), so a 300 × 110 box
// holds two lines of ten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/LineBreaker.h"
#include "platform/engine/TextMeasure.h"
#include "platform/scenario/runtime/PageSplitter.h"
#include "scenario/ScenarioEngineFixture.h"

using namespace scenario;

namespace {

const MessageTextArea kArea{30, {300, 110}};

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> out;
    for (const ScenarioPage::Part& p : PageSplitter::Split(text, kArea))
        out.push_back(text.substr(p.begin, p.end - p.begin));
    return out;
}

struct SplitCase {
    const char* what;
    std::string text;
    std::vector<std::string> parts;  // empty: shown whole
};

TEST(PageSplitter, CutsWhereTheWindowIsFull) {
    const std::string ten = Repeat("あ", 10);
    const SplitCase cases[] = {
        {"fits exactly: two full lines", Repeat("あ", 20), {}},
        {"three windows long", Repeat("あ", 60), {ten + ten, ten + ten, ten + ten}},
        {"one character over", Repeat("あ", 21), {ten + ten, "あ"}},
        {"at line breaks, which neither part shows",
         "一行目\n二行目\n三行目",
         {"一行目\n二行目", "三行目"}},
        // "。" may not start a line: the first line gives up its last character to it.
        {"kinsoku moves the break",
         Repeat("あ", 10) + "。" + Repeat("い", 19),
         {Repeat("あ", 9) + "あ。" + Repeat("い", 8), Repeat("い", 11)}},
        {"an unknown window shows the row whole", "", {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parts(c.text), c.parts);
    }
    EXPECT_TRUE(PageSplitter::Split(Repeat("あ", 60), {}).empty()) << "no area: no split";
}

TEST(PageSplitter, NoPartStartsWithWhatMayNotStartALineNorCutsACharacter) {
    // Mixed widths, closing marks and Latin words, long enough for several windows.
    const std::string text = Repeat("「ねえ、聞いて。」Sakura-zaka は、春になると ", 8);
    const auto parts = PageSplitter::Split(text, kArea);
    ASSERT_GT(parts.size(), 3u);
    for (const ScenarioPage::Part& p : parts) {
        const std::u32string part =
            engine::TextMeasure::Decode(std::string_view(text).substr(p.begin, p.end - p.begin));
        ASSERT_FALSE(part.empty());
        EXPECT_FALSE(engine::LineBreaker::NoLineStart(part.front())) << p.begin;
        // Whole UTF-8 sequences only: a part starts and ends on a lead byte's boundary.
        EXPECT_NE(static_cast<unsigned char>(text[p.begin]) & 0xC0, 0x80);
        EXPECT_TRUE(p.end == text.size() ||
                    (static_cast<unsigned char>(text[p.end]) & 0xC0) != 0x80);
        const auto fit = engine::TextMeasure::Current().Measure(
            std::string_view(text).substr(p.begin, p.end - p.begin), 30, kArea.size);
        EXPECT_EQ(fit.lines.size(), fit.fitting) << "a part is drawn whole, never cut";
    }
}

struct PagePartsTest : test::EngineFixture {
    void BootLong(const std::string& text, bool noWait = false) {
        test::StoryRow row = test::Line(text);
        if (noWait) row.resize(10), row[9] = "NoWait";
        Boot({{"*Start"},
              row,
              {"Selection", "*End", "", "", "", "", "", "はい"},
              {"*End"},
              {"Param", "r = 1"}},
             test::Params({{"r", int32_t{0}}}));
        engine->MessageWindows().Current().SetTextArea(kArea);
    }
};

TEST_F(PagePartsTest, ARowThreeWindowsLongWaitsForATapAfterEachPart) {
    const std::string text = Repeat("あ", 20) + Repeat("い", 20) + Repeat("う", 20);
    BootLong(text);
    std::vector<std::string> events;
    auto b = engine->Page().OnBeginText().Subscribe([&](auto) { events.push_back("begin"); });
    auto p = engine->Page().OnEndPage().Subscribe([&](auto) { events.push_back("endPage"); });
    int texts = 0;
    auto t = engine->OnText().Subscribe([&](const TextEvent&) { ++texts; });
    engine->StartGame("Start");
    host.Step();
    const MessageWindow& window = engine->MessageWindows().Current();
    for (const char* part : {"あ", "い", "う"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(window.Text(), Repeat(part, 20));
        EXPECT_TRUE(engine->Page().IsOpen());
        EXPECT_FALSE(engine->Selections().IsShowing());
        Tap();
    }
    EXPECT_TRUE(engine->Selections().IsShowing()) << "the row ends after its last part";
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "begin", "begin", "endPage"}));
    EXPECT_EQ(texts, 1);
    ASSERT_EQ(engine->Backlog().Size(), 1u);
    EXPECT_EQ(engine->Backlog().Newest()->text, text);
    EXPECT_EQ(engine->Page().Text(), text);
}

TEST_F(PagePartsTest, EachPartIsSentAtTheTextSpeedAndATapCompletesItFirst) {
    BootLong(Repeat("あ", 20) + Repeat("い", 5));
    engine->Page().SetTextSpeed(10.0f);
    engine->StartGame("Start");
    host.Step();
    host.Step(33);  // a little over half a second: five characters
    const MessageWindow& window = engine->MessageWindows().Current();
    EXPECT_EQ(window.Text(), Repeat("あ", 5));
    Tap();
    EXPECT_EQ(window.Text(), Repeat("あ", 20)) << "the tap completes the first part";
    Tap();
    EXPECT_TRUE(engine->Page().IsSending()) << "the second part is sent from its start";
    EXPECT_LT(window.Text().size(), Repeat("い", 5).size());
    host.Step(60);
    EXPECT_EQ(window.Text(), Repeat("い", 5));
}

TEST_F(PagePartsTest, AQuestionInPartsBringsItsChoicesAfterTheLastPart) {
    BootLong(Repeat("あ", 20) + "どうする？", /*noWait=*/true);
    engine->StartGame("Start");
    host.Step(2);
    EXPECT_FALSE(engine->Selections().IsShowing());
    Tap();
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "どうする？");
    EXPECT_TRUE(engine->Selections().IsShowing());
}

TEST_F(PagePartsTest, SkipGoesThroughEveryPart) {
    BootLong(Repeat("あ", 60));
    engine->SetSkip(true);
    engine->StartGame("Start");
    host.Step(3);
    EXPECT_TRUE(engine->Selections().IsShowing());
}

}  // namespace
