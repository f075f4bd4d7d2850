/*
 * Runs a real game session on a virtual host and checks how edits to the story sheet on disk reach
 * the running story. The fixture copies the Tiny game to a temporary folder and starts it with
 * watching on; tests then rewrite Story.csv, step enough frames for the change to settle, and look
 * at the reload count, page text, errors and overlay. Nothing moves unless the host is stepped, so
 * each check depends on the frames run before it. The last test builds its own sessions and looks
 * at the errors of the first load.
 */
#include "app/watch/LiveReload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/TinyGame.h"
#include "app/headless/ScreenshotComparison.h"
#include "app/render/SurfaceRenderer.h"
#include "app/watch/ReloadOverlay.h"
#include "engine/TempFolder.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/StoryEntry.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Binary here and in SaveAs, so the bytes around an edit survive unchanged. A file that can't be
// opened reads as empty text, which the search in Replace then reports.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An editor's save: the new text in a file beside, renamed over the old one, its time a
// little later than the old one's (some file systems keep coarse times).
void SaveAs(const fs::path& file, const std::string& text) {
    // Taken before the rename, since afterwards this path names the new file.
    const fs::file_time_type before = fs::last_write_time(file);
    const fs::path aside = file.string() + ".tmp";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the rename.
    std::ofstream(aside, std::ios::binary) << text;
    fs::rename(aside, file);
    fs::last_write_time(file, before + std::chrono::seconds(1));
}

// Changes the first match only. A missing text fails the test but leaves just this function,
// before anything is saved; the calling test runs on with the old file.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadAll(file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    SaveAs(file, text);
}

// The Tiny game copied aside, watched, in a new game on its first page.
class LiveReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(test::kTiny, folder_ / "data", fs::copy_options::recursive);
        GameOptions options = test::Game(folder_ / "data", folder_ / "saves");
        options.watch = true;
        session_ = std::make_unique<GameSession>(host_.GetWorld(), options);
        std::string error;
        ASSERT_TRUE(session_->Start(&error)) << error;
        host_.Step();
        ASSERT_NE(Engine(), nullptr);
        ASSERT_TRUE(scenario::StoryEntry::StartNewGame(*Engine(), ""));
        Frames(120);
        ASSERT_EQ(Engine()->Page().Text(), "春の朝だった。");
    }
    void TearDown() override { session_.reset(); }

    scenario::ScenarioEngine* Engine() { return session_->Engine(); }
    LiveReload& Live() { return *session_->Live(); }
    fs::path Story() { return folder_ / "data/sheets/Story.csv"; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host_.Step();
    }
    // Long enough for a poll to see the change and the files to settle.
    void Settle() { Frames(60); }

    // Members are destroyed in reverse order, so the folder outlives the host and session that use
    // it, and the log capture is in place before either exists.
    test::TempFolder folder_;
    engine::LogCapture log_;
    engine::VirtualHost host_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(LiveReloadTest, AnEditShowsAtTheSamePlaceWithTheParametersKept) {
    ASSERT_TRUE(Engine()->Params().SetInt("Day", 5));
    // A copy, so the reload can't change what the later place is compared with.
    const scenario::ScenarioPlace before = Engine()->CurrentPlace();

    Replace(Story(), "春の朝だった。", "夏の朝だった。");
    Frames(5);
    EXPECT_EQ(Live().Reloads(), 0) << "a change is read once the files stand still";
    Settle();

    EXPECT_EQ(Live().Reloads(), 1);
    EXPECT_EQ(Engine()->Page().Text(), "夏の朝だった。");
    const scenario::ScenarioPlace after = Engine()->CurrentPlace();
    EXPECT_EQ(after.label, before.label);
    EXPECT_EQ(after.rowOffset, before.rowOffset);
    EXPECT_EQ(Engine()->Params().GetInt("Day"), 5);
    EXPECT_TRUE(Live().Errors().empty());
    EXPECT_FALSE(Live().Overlay()->IsShown());
}

TEST_F(LiveReloadTest, ABrokenEditKeepsTheOldStoryAndShowsTheRowUntilMended) {
    // A good edit comes first, so the story kept later is a reloaded one, not the one from the
    // start. It also sets the count to 1: the broken edit must leave it there and the mended one
    // makes it 2.
    Replace(Story(), "春の朝だった。", "夏の朝だった。");
    Settle();
    ASSERT_EQ(Engine()->Page().Text(), "夏の朝だった。");

    // Row 3 of the sheet (its line 3) now names a command that does not exist, and the page
    // text changed too: nothing of the edit may reach the game.
    Replace(Story(), ",,,,,,,夏の朝だった。,,", "Jmp,*End,,,,,,秋の朝だった。,,");
    Settle();
    EXPECT_EQ(Live().Reloads(), 1);
    EXPECT_EQ(Engine()->Page().Text(), "夏の朝だった。");
    ASSERT_TRUE(Live().Overlay()->IsShown());
    const std::vector<std::string> errors = Live().Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Story.csv:3:"), std::string::npos) << errors.front();
    const std::vector<std::string> lines = Live().Overlay()->ShownLines();
    // One heading line, then a line for each error.
    ASSERT_EQ(lines.size(), 1 + errors.size());
    EXPECT_NE(lines[1].find("Story.csv:3:"), std::string::npos) << lines[1];

    // Both forms have seven commas before the text, so it stays in its column. The mended row
    // keeps the autumn text, which has not been on the page yet, so seeing it proves the sheet was
    // read again.
    Replace(Story(), "Jmp,*End,,,,,,秋の朝だった。,,", ",,,,,,,秋の朝だった。,,");
    Settle();
    EXPECT_EQ(Live().Reloads(), 2);
    EXPECT_EQ(Engine()->Page().Text(), "秋の朝だった。");
    EXPECT_FALSE(Live().Overlay()->IsShown());
}

TEST_F(LiveReloadTest, WhenTheRowIsGoneTheStoryGoesOnAtTheNearestLabelAbove) {
    Engine()->JumpToLabel("Left");
    Frames(120);
    ASSERT_EQ(Engine()->Page().Text(), "左へ行った。");
    ASSERT_EQ(Engine()->CurrentPlace().label, "Left");

    // The label's rows shrink to one page: the row the story stood on is past the next label.
    Replace(Story(), "Param,Day=Day+1,,,,,,,,\n,,,,,,,左へ行った。,,\nJump,*End,,,,,,,,\n",
            ",,,,,,,左だけ。,,\n");
    Settle();
    EXPECT_EQ(Live().Reloads(), 1);
    EXPECT_EQ(Engine()->CurrentPlace().label, "Left");
    // The story resumes at the label, not on a page, so it needs frames to reach the new text.
    Frames(120);
    EXPECT_EQ(Engine()->Page().Text(), "左だけ。");
}

TEST_F(LiveReloadTest, ManyErrorsShowTheFirstFewAndACount) {
    std::string rows;
    // Twelve different unknown commands, Jmp0 to Jmp11, give one error each.
    for (int i = 0; i < 12; ++i) rows += "Jmp" + std::to_string(i) + ",,,,,,,,,\n";
    Replace(Story(), "*Left,,,,,,,,,\n", rows + "*Left,,,,,,,,,\n");
    Settle();
    const std::vector<std::string> lines = Live().Overlay()->ShownLines();
    ASSERT_EQ(Live().Errors().size(), 12u);
    // A heading, the listed errors and a closing count. The 4 looked for below depends on
    // kShownLines: 12 errors with 8 listed leave 4.
    ASSERT_EQ(lines.size(), 1 + ReloadOverlay::kShownLines + 1);
    EXPECT_NE(lines.front().find("12"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("4"), std::string::npos) << lines.back();

    // What the author sees: the overlay at the top, the page below it.
    SurfaceRenderer renderer;
    SDL_Surface* frame = renderer.Render(host_.GetWorld(), 720, 1280);
    ASSERT_NE(frame, nullptr);
    const fs::path reference = fs::path(NOVEL_SOURCE_DIR) / "tests/app/watch/reference/overlay.png";
    std::string error;
    auto want = engine::ImageDecoder::DecodeFile("overlay.png", reference, error);
    const fs::path actual = fs::temp_directory_path() / "live_reload_overlay.actual.png";
    // Without a reference the frame is still written out for inspection. FAIL returns from the
    // test, so the picture is used below only when it was decoded.
    if (!want) {
        SurfaceRenderer::WritePng(frame, actual);
        FAIL() << "no reference (" << error << "); the frame is in " << actual;
    }
    ScreenshotComparison::Result result = ScreenshotComparison::Compare(frame, *want);
    if (!result.Holds(ScreenshotComparison::kDefaultMaxMean)) {
        SurfaceRenderer::WritePng(frame, actual);
        FAIL() << result.Describe(ScreenshotComparison::kDefaultMaxMean) << "; the frame is in "
               << actual;
    }
}

TEST(LiveReloadBootTest, TheFirstBootsErrorsShowWithoutWatchingAndACleanFolderShowsNone) {
    struct Case {
        bool broken;
        bool shown;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        test::TempFolder folder;
        fs::copy(test::kTiny, folder / "data", fs::copy_options::recursive);
        if (c.broken) {
            std::ofstream(folder / "data/sheets/Story.csv", std::ios::app) << "Jmp,,,,,,,,,\n";
        }
        engine::LogCapture log;
        engine::VirtualHost host;
        GameOptions options = test::Game(folder / "data", folder / "saves");
        options.errorOverlay = true;
        GameSession session(host.GetWorld(), options);
        std::string error;
        // Start must succeed in both cases: a bad row is reported through the overlay and does not
        // stop the game from starting.
        ASSERT_TRUE(session.Start(&error)) << error;
        host.Step();
        ASSERT_NE(session.Live(), nullptr);
        EXPECT_EQ(session.Live()->Overlay()->IsShown(), c.shown);
        if (c.shown) {
            ASSERT_FALSE(session.Live()->Errors().empty());
            EXPECT_NE(session.Live()->Errors().front().find("Story.csv:18:"), std::string::npos)
                << session.Live()->Errors().front();
        }
    }
}

}  // namespace
}  // namespace app
