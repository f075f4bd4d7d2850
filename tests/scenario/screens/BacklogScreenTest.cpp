// The backlog as the shipped template builds it, over a story played frame by frame: the pages
// read with their names, newest in sight, cells only for what is in sight, and the voice mark
// of a voiced page that plays it again.
#include "platform/scenario/screens/BacklogScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/QuickMenu.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"
#include "scenario/ScenarioSheetBuilder.h"
#include "scenario/StockUiFixture.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

// Fills the columns by position: the label is the second, the text the eighth and the voice the
// ninth. The first stays empty, which makes the row a page and not a command.
test::StoryRow Voiced(std::string label, std::string text, std::string voice) {
    return {"", std::move(label), "", "", "", "", "", std::move(text), std::move(voice)};
}

// Puts a story engine next to the stock screens. A test calls Play with its rows, taps through
// them and then opens the backlog from the game screen, so the rows it sees come from pages really
// shown.
class BacklogScreenTest : public test::StockUiFixture {
protected:
    void SetUp() override {
        StockUiFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked
        // here before screens_ is used.
        if (HasFatalFailure()) return;
        game_ = dynamic_cast<MainGameScreen*>(screens_->Find("MainGameScreen"));
        backlog_ = dynamic_cast<BacklogScreen*>(screens_->Find("BacklogScreen"));
        ASSERT_TRUE(game_ && backlog_);
        story_ = &host_.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
        story_->Page().SetTextSpeed(0.0f);
    }
    // The order matters: the story is booted and the sound attached before the game starts, so the
    // voice of the first page already goes to the recording player.
    void Play(const std::vector<test::StoryRow>& rows) {
        story_->Boot({test::StorySheet(rows)}, ScenarioParams(), SettingSheets());
        auto owned = std::make_unique<RecordingSoundPlayer>(host_.GetWorld().Clock());
        // Ownership moves into the sound manager just below. This plain pointer stays valid as
        // long as that component lives, and lets the tests read the history.
        player_ = owned.get();
        sound_ =
            &host_.GetWorld().CreateObject("Sound").AddComponent<SoundManager>(std::move(owned));
        ScenarioServices::Attach(*story_, nullptr, sound_);
        ASSERT_TRUE(game_->StartNewGame("Start"));
        host_.Step();
    }
    void Tap() {
        host_.GetWorld().GetInput().FeedTap({0, 300});
        host_.Step(2);
    }
    // Keeps only the voice channel, so music and effects do not change the count. A voice played
    // twice is listed twice.
    std::vector<std::string> VoicesPlayed() const {
        std::vector<std::string> out;
        for (const auto& p : player_->History())
            if (p.request.channel == SoundChannel::Voice) out.push_back(p.request.name);
        return out;
    }

    MainGameScreen* game_ = nullptr;
    BacklogScreen* backlog_ = nullptr;
    ScenarioEngine* story_ = nullptr;
    SoundManager* sound_ = nullptr;
    RecordingSoundPlayer* player_ = nullptr;
};

TEST_F(BacklogScreenTest, ThePagesReadShowWithTheirNamesNewestInSightOnlyTheirCellsMade) {
    std::vector<test::StoryRow> rows = {{"*Start"}};
    // Odd pages have a speaker and even ones are narration, so page 1 is ページ1 with a name and page
    // 80 is 地の文80 without. Page i stands in backlog row i - 1.
    for (int i = 1; i <= 80; ++i)
        rows.push_back(i % 2 ? test::Says("あかり", "ページ" + std::to_string(i))
                             : test::Line("地の文" + std::to_string(i)));
    Play(rows);
    // Play has already shown page 1, so 79 taps reach page 80.
    for (int i = 1; i < 80; ++i) Tap();
    ASSERT_EQ(story_->Page().Text(), "地の文80");

    auto* quick = game_->Owner().GetComponent<QuickMenu>();
    ASSERT_TRUE(quick->_btnLog->Press());
    host_.Step();
    ASSERT_TRUE(backlog_->IsOpen());
    ASSERT_EQ(backlog_->Rows().size(), 80u);
    EXPECT_EQ(backlog_->Rows()[0].nameText, "あかり");
    EXPECT_EQ(backlog_->Rows()[1].nameText, "");
    std::vector<size_t> inSight = backlog_->RowsInSight();
    ASSERT_FALSE(inSight.empty());
    EXPECT_EQ(inSight.back(), 79u) << "opens on the newest page";
    EXPECT_LT(inSight.size(), 40u) << "cells for the rows in sight, not for all";
    engine::SceneObject* newest = backlog_->CellOf(79);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Find("Text")->GetComponent<engine::TextLabel>()->Text(), "地の文80");

    // Position 0 is the end with the oldest page, the opposite of where the backlog opens. The
    // step lets the list hand its cells to the rows that came into sight.
    backlog_->_list->SetNormalizedPosition(0.0f);
    host_.Step();
    inSight = backlog_->RowsInSight();
    ASSERT_FALSE(inSight.empty());
    EXPECT_EQ(inSight.front(), 0u);
    engine::SceneObject* oldest = backlog_->CellOf(0);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->Find("Name")->GetComponent<engine::TextLabel>()->Text(), "あかり");
    EXPECT_TRUE(oldest->Find("Name")->ActiveSelf()) << "a reused cell shows the name again";
    EXPECT_EQ(oldest->Find("Text")->GetComponent<engine::TextLabel>()->Text(), "ページ1");
    EXPECT_EQ(backlog_->CellOf(79), nullptr) << "the newest row's cell went to a row in sight";

    Tap();  // on the backlog: the story stays where it was
    ASSERT_TRUE(backlog_->_btnBack->Press());
    host_.Step();
    EXPECT_TRUE(game_->IsOpen());
    EXPECT_EQ(story_->Page().Text(), "地の文80");
    EXPECT_EQ(log_.ErrorCount(), 0u) << log_.Errors().front();
}

// Each row is as tall as its text measures: a long page shows all of its lines, a narration
// row has no empty name line above its text (also in a cell that showed a name before).
TEST_F(BacklogScreenTest, RowsFitTheirTextAndNarrationHasNoNameLine) {
    std::string longPage;
    for (int i = 0; i < 3; ++i) longPage += "桜の花びらが風に舞い、坂道をゆっくりと流れていく。";
    Play({{"*Start"}, test::Says("あかり", "おはよう"), test::Line(longPage), test::Line("短い")});
    Tap();
    Tap();
    ASSERT_EQ(story_->Page().Text(), "短い");
    ASSERT_TRUE(game_->Owner().GetComponent<QuickMenu>()->_btnLog->Press());
    host_.Step();
    ASSERT_TRUE(backlog_->IsOpen());
    // Scrolled to the oldest page so that rows 0 to 2 have cells, as CellOf gives null for a row
    // out of sight.
    backlog_->_list->SetNormalizedPosition(0.0f);
    host_.Step();

    struct Case {
        size_t row;
        bool named;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    float heights[3] = {};
    for (const Case& c : cases) {
        engine::SceneObject* cell = backlog_->CellOf(c.row);
        ASSERT_NE(cell, nullptr) << c.row;
        engine::SceneObject* name = cell->Find("Name");
        engine::SceneObject* text = cell->Find("Text");
        EXPECT_EQ(name->ActiveSelf(), c.named) << c.row;
        auto* label = text->GetComponent<engine::TextLabel>();
        // Measures the text again in the size its label was given. When the row is tall enough, as
        // many lines fit as the text has.
        const auto layout =
            engine::TextMeasure::Current().Measure(label->Text(), label->FontSize(), text->Size());
        EXPECT_EQ(layout.fitting, layout.lines.size()) << "row " << c.row << " is cut";
        // The text starts near the row's top when there is no name above it.
        const float gapAbove = cell->Size().y / 2 - (text->LocalPosition().y + text->Size().y / 2);
        // The gap is taken from the centres, with y pointing up: in a cell 60 high, a text 40 high
        // centred at 0 leaves 30 - 20 = 10 above it, within the limit.
        if (!c.named) {
            EXPECT_LT(gapAbove, 20.0f) << c.row;
        }
        heights[c.row] = cell->Size().y;
    }
    EXPECT_GT(heights[1], heights[2] * 3) << "the long page takes several lines";
    // Both rows hold one short text, so the difference in height is the name line.
    EXPECT_LT(heights[2], heights[0]) << "a short narration row is lower than a named one";
}

TEST_F(BacklogScreenTest, AVoicedPageHasAMarkThatPlaysItsVoiceAgain) {
    Play({{"*Start"},
          Voiced("Akari", "おはよう。", "Voice/a001"),
          test::Line("風が吹いた。"),
          test::Line("終わり。")});
    // The two taps go on to the last page, so the voiced one is behind the story and can be
    // reached only through the backlog.
    Tap();
    Tap();
    // The wheel turned up opens the backlog, as on the desktop.
    host_.GetWorld().GetInput().FeedWheel(1.0f, {0, 0});
    host_.Step();
    ASSERT_TRUE(backlog_->IsOpen());
    // Counted before the press, because the page's own voice may already be in the history from
    // when it was first shown.
    const size_t before = VoicesPlayed().size();
    engine::SceneObject* voiced = backlog_->CellOf(0);
    engine::SceneObject* plain = backlog_->CellOf(1);
    ASSERT_TRUE(voiced && plain);
    EXPECT_TRUE(voiced->Find("Voice")->ActiveSelf());
    EXPECT_FALSE(plain->Find("Voice")->ActiveSelf());
    ASSERT_TRUE(voiced->Find("Voice")->GetComponent<engine::Button>()->Press());
    std::vector<std::string> played = VoicesPlayed();
    ASSERT_EQ(played.size(), before + 1);
    EXPECT_EQ(played.back(), "Voice/a001");
    // The voice is looked up by the label of its row, so the replay still counts as this character
    // speaking.
    EXPECT_TRUE(sound_->IsVoicePlaying("Akari"));
    EXPECT_FALSE(backlog_->PlayVoice(1)) << "a page without a voice";
    // Only three pages were read, so there is no row 99. The call reports false and plays nothing.
    EXPECT_FALSE(backlog_->PlayVoice(99));
}

TEST_F(BacklogScreenTest, NothingReadYetSaysSo) {
    // Opened directly, as no story has been started here and so no page has been read.
    backlog_->Open(game_);
    host_.Step();
    EXPECT_TRUE(backlog_->Rows().empty());
    EXPECT_TRUE(backlog_->_textEmpty->Owner().ActiveSelf());
    EXPECT_TRUE(backlog_->RowsInSight().empty());
}

}  // namespace
