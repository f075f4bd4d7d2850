/*
 * Checks what a Transcript records: the time stamp on each line, the folding of repeated lines
 * into counts, the file it writes, and the events it picks up from a running game. Lines come in
 * three ways: direct Write calls, the engine's log, and Poll, which looks at the world after a
 * step. The fixture drives all of it from one virtual host, so the stamps are exact and the
 * expected lines can be spelled out in full.
 */
#include "app/headless/Transcript.h"

#include <gtest/gtest.h>

#include "app/TinyGame.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "engine/TempFolder.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace app {
namespace {

using test::kTiny;

using test::Game;

class TranscriptTest : public ::testing::Test {
protected:
    // One second before midnight, so a short step carries the stamps into the next day. Stdout is
    // off and the lines are kept, since the tests read them back through Lines().
    TranscriptTest() : host_(engine::DateTime::FromParts(2026, 12, 23, 23, 59, 59)) {
        transcript_.SetStdout(false);
        transcript_.SetKeepLines(true);
    }
    size_t Count(std::string_view part) const {
        const auto& lines = transcript_.Lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    // The step comes first so that the poll sees the world as that frame left it.
    void Frame() {
        host_.Step();
        transcript_.Poll(host_.GetWorld());
    }

    test::TempFolder saves_;
    engine::VirtualHost host_;
    // The clock reads host_ at each call. host_ is declared first, so it is built before the
    // transcript and outlives it.
    Transcript transcript_{[this] { return host_.Wall().Now(); }};
};

TEST_F(TranscriptTest, StampsEachLineWithTheVirtualWallTime) {
    EXPECT_EQ(Transcript::Stamp(engine::DateTime::FromParts(2026, 1, 2, 3, 4, 5)),
              "[2026-01-02 03:04:05]");
    transcript_.Write("before");
    // Sixty steps make one virtual second: 23:59:59 becomes 00:00:00 of the 24th.
    host_.Step(60);
    transcript_.Write("after");
    ASSERT_EQ(transcript_.Lines().size(), 2u);
    EXPECT_EQ(transcript_.Lines()[0], "[2026-12-23 23:59:59] before");
    EXPECT_EQ(transcript_.Lines()[1], "[2026-12-24 00:00:00] after");
}

TEST_F(TranscriptTest, ALineRepeatedInARowIsWrittenOnceWithACount) {
    // The first of these is written and 4999 are held back; the one after the step makes 5000, the
    // number in the count line. The error that follows ends the run and brings the count out.
    for (int i = 0; i < 5000; ++i) transcript_.Write("jump: Loop");
    host_.Step(60);
    transcript_.Write("jump: Loop");
    for (int i = 0; i < 3; ++i) engine::Log::Error("sheets/story.csv:3: no sound");
    transcript_.Write("jump: Loop");
    transcript_.Write("jump: Loop");
    // Flush writes the pending count and ends the run, so the same text after it appears as a
    // fresh line, not as another repeat.
    transcript_.Flush();
    transcript_.Write("jump: Loop");
    EXPECT_EQ(transcript_.Lines(),
              (std::vector<std::string>{
                  "[2026-12-23 23:59:59] jump: Loop",
                  "[2026-12-24 00:00:00] jump: Loop (repeated 5000 more times)",
                  "[2026-12-24 00:00:00] error: sheets/story.csv:3: no sound",
                  "[2026-12-24 00:00:00] error: sheets/story.csv:3: no sound (repeated 2 more "
                  "times)",
                  "[2026-12-24 00:00:00] jump: Loop",
                  "[2026-12-24 00:00:00] jump: Loop (repeated 1 more time)",
                  "[2026-12-24 00:00:00] jump: Loop",
              }));
}

TEST_F(TranscriptTest, ALoopOfSeveralLinesIsWrittenTwiceThenCounted) {
    const auto round = [this] {
        transcript_.Write("jump: Spin");
        transcript_.Write("param: Stamp = 2026/12/23 23:59:59");
    };
    // Two rounds are written in full and the other 998 become one count line.
    for (int i = 0; i < 1000; ++i) round();
    // This line matches the start of another round, but the text after it does not continue the
    // loop. It must therefore appear as itself, after the count of 998 and outside it.
    transcript_.Write("jump: Spin");  // a round begun, then left
    transcript_.Write("text: おわり");
    round();
    round();
    // The third round since the text is the first one counted, hence "1 more time".
    round();
    transcript_.Write("scenario ended");
    const std::string t = "[2026-12-23 23:59:59] ";
    EXPECT_EQ(transcript_.Lines(), (std::vector<std::string>{
                                       t + "jump: Spin",
                                       t + "param: Stamp = 2026/12/23 23:59:59",
                                       t + "jump: Spin",
                                       t + "param: Stamp = 2026/12/23 23:59:59",
                                       t + "(the 2 lines above repeated 998 more times)",
                                       t + "jump: Spin",
                                       t + "text: おわり",
                                       t + "jump: Spin",
                                       t + "param: Stamp = 2026/12/23 23:59:59",
                                       t + "jump: Spin",
                                       t + "param: Stamp = 2026/12/23 23:59:59",
                                       t + "(the 2 lines above repeated 1 more time)",
                                       t + "scenario ended",
                                   }));
}

// A killed run keeps what it wrote: nothing waits in a buffer.
TEST_F(TranscriptTest, TheFileHoldsEachLineAsSoonAsItIsWritten) {
    ASSERT_TRUE(transcript_.SetFile(saves_ / "run.txt"));
    transcript_.Write("> tap Start");
    transcript_.Write("screen opened: TitleScreen");
    std::ifstream in(saves_ / "run.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[2026-12-23 23:59:59] > tap Start\n"
              "[2026-12-23 23:59:59] screen opened: TitleScreen\n");
}

TEST_F(TranscriptTest, ReportsDialogsScreensAndLogLinesOnceEach) {
    GameSession session(host_.GetWorld(), Game(kTiny, saves_.Path()));
    ASSERT_TRUE(session.Start(nullptr));
    transcript_.Attach(session);
    Frame();
    // A second frame with the same screen open must add no second line.
    Frame();
    EXPECT_EQ(Count("screen opened: TitleScreen"), 1u);

    scenario::ScenarioUi* ui = session.Ui();
    ASSERT_NE(ui, nullptr);
    bool answered = false;
    engine::Handle<scenario::SystemDialog> dialog =
        ui->OpenDialog1Button("通信に失敗しました", "再試行", [&answered] { answered = true; });
    Frame();
    Frame();
    EXPECT_EQ(Count("dialog: 通信に失敗しました [再試行]"), 1u);
    ASSERT_TRUE(dialog);
    ASSERT_NE(dialog->GetButton(), nullptr);
    // The press runs the callback; the frames after it let the closing reach the transcript, again
    // just once.
    dialog->GetButton()->Press();
    Frame();
    Frame();
    EXPECT_TRUE(answered);
    EXPECT_EQ(Count("dialog closed: 通信に失敗しました"), 1u);

    engine::Log::Error("Bg/Missing: no such picture\nsecond line");
    engine::Log::Info("loaded");
    // The line break is stored as a backslash and an n, so one log message stays one transcript
    // line. No frame is needed in between: log lines arrive without a poll.
    EXPECT_EQ(Count("error: Bg/Missing: no such picture\\nsecond line"), 1u);
    EXPECT_EQ(Count("log: loaded"), 1u);

    transcript_.Detach();
    session.Engine()->Params().SetInt("Day", 4);
    EXPECT_EQ(Count("param: Day"), 0u) << "a detached transcript hears nothing from the game";
}

}  // namespace
}  // namespace app
