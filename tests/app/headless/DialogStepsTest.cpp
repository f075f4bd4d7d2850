/*
 * Plays short driver scripts on the bundled game and checks how dialogs, the store link, the share
 * call and the screenshot comparison show from outside. Each test gives Options() to a runner and
 * a script to Run(), then reads the status, Failure() or the transcript. Runners in one test share
 * the folder saves_, so a file left by one run is there for the next.
 */
#include "app/headless/DialogSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/headless/DriverRunner.h"
#include "app/headless/DriverStepRegistry.h"
#include "engine/TempFolder.h"
#include "game/social/TwitterView.h"
#include "platform/services/Services.h"

namespace app {
namespace {

// Runs scripts on the bundled game, whose templates are the dialogs' real look.
class DialogStepsTest : public ::testing::Test {
protected:
    DriverOptions Options() {
        DriverOptions options;
        options.game.dataFolder = std::filesystem::path(NOVEL_SOURCE_DIR) / "data";
        options.game.saveFolder = saves_.Path();
        options.printTranscript = false;
        options.keepTranscript = true;
        return options;
    }
    // Returns the runner's status, or -1 for a script that does not parse. The tests expect 0 or
    // 1, so a mistyped script fails their status check as well and cannot pass for a failed step.
    int Run(const std::string& text, DriverRunner& runner,
            const DriverStepRegistry& steps = DriverStepRegistry::App()) {
        std::string error;
        auto script = DriverScript::Parse(text, (saves_ / "t.script").string(), &error, &steps);
        EXPECT_TRUE(script) << error;
        return script ? runner.Run(*script) : -1;
    }
    // The transcript without its time stamps.
    static std::vector<std::string> Lines(const DriverRunner& runner) {
        std::vector<std::string> lines;
        // Cuts at the first "] ", the end of the stamp, so later brackets stay: "[2026-12-23
        // 09:00:00] dialog Dialog: 題 [はい]" gives "dialog Dialog: 題 [はい]".
        for (const std::string& line : runner.GetTranscript().Lines())
            lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }
    // Compares whole lines, so a dialog must be spelled out with its title, text and buttons; a
    // part of a line is not found.
    static bool Has(const DriverRunner& runner, const std::string& line) {
        auto lines = Lines(runner);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    test::TempFolder saves_;
};

TEST_F(DialogStepsTest, DialogsAreReportedAnsweredByTapAndGone) {
    DriverRunner runner(Options());
    // In the input dialog OK stays "(off)" after the family name alone and loses the mark once the
    // given name is typed too.
    int status =
        Run("dialog CoinEmpty\n"
            "expect-dialog 所持コイン\n"
            "tap Close\n"
            "wait 0.1\n"
            "expect-no-dialog\n"
            "dialog text \"題\" \"一行目\\n二行目\" \"はい\" \"\"\n"
            "expect-dialog \"[はい]\"\n"
            "expect-no-dialog いいえ\n"
            "dialog input\n"
            "expect-dialog \"[OK 決定 (off)]\"\n"
            "type FamilyName 星野\n"
            "expect-dialog \"[OK 決定 (off)]\"\n"
            "type GivenName ソラ\n"
            "expect-dialog \"[OK 決定]\"\n",
            runner);
    ASSERT_EQ(status, 0) << runner.Failure();
    // The doubled backslash is a backslash and an n in the transcript: a text of two lines still
    // makes one transcript line.
    EXPECT_TRUE(Has(runner,
                    "dialog Dialog(CoinEmpty): コインが足りません / "
                    "所持コインが足りません\\n別の選択肢を選んでください [Close 閉じる]"));
    EXPECT_TRUE(Has(runner, "dialog closed: Dialog(CoinEmpty): コインが足りません"));
    EXPECT_TRUE(Has(runner, "dialog Dialog: 題 / 一行目\\n二行目 [はい]"));
}

TEST_F(DialogStepsTest, ExpectationsListTheOpenDialogsWhenTheyFail) {
    DriverRunner open(Options());
    EXPECT_EQ(Run("dialog StaminaMax\nexpect-no-dialog\n", open), 1);
    EXPECT_NE(open.Failure().find("t.script:2: expect-no-dialog: open dialogs: Dialog(StaminaMax): "
                                  "スタミナＭＡＸ / スタミナは現在ＭＡＸです [Close 閉じる]"),
              std::string::npos)
        << open.Failure();

    DriverRunner none(Options());
    EXPECT_EQ(Run("expect-dialog OK\n", none), 1);
    EXPECT_NE(none.Failure().find("expect-dialog 'OK': open dialogs: none"), std::string::npos)
        << none.Failure();

    std::string error;
    // Both lines are refused while reading, before a runner exists. No registry is passed, yet the
    // dialog step is known.
    EXPECT_FALSE(DriverScript::Parse("dialog Nope", "t.script", &error));
    EXPECT_EQ(error.find("t.script:1: 'Nope' is not a dialog type; usage: dialog TYPE"), 0u)
        << error;
    EXPECT_FALSE(DriverScript::Parse("dialog login later", "t.script", &error));
    EXPECT_NE(error.find("dialog login takes first or normal"), std::string::npos) << error;
}

TEST_F(DialogStepsTest, TheReviewRequestOpensTheStoreOnceAndTheShareGoesThroughTheBridge) {
    // A copy of the app's registry, so the added step stays in this test.
    DriverStepRegistry steps = DriverStepRegistry::App();
    steps.Add({.name = "share",
               .minWords = 0,
               .maxWords = 0,
               .usage = "share",
               .check = {},
               .run = [](DriverStepContext&, const DriverStep&) {
                   // The capture comes first because Share() is given the capture's URL.
                   SNS::TwitterView::ScreenCapture();
                   SNS::TwitterView::Share("abc", "x", SNS::TwitterView::GetScreenCaptureUrl());
                   return DriverStepResult{};
               }});
    DriverRunner runner(Options());
    int status =
        Run("dialog review\n"
            "tap レビューする\n"
            "wait 0.1\n"
            "dialog review\n"
            "expect-no-dialog\n"
            "share\n",
            runner, steps);
    ASSERT_EQ(status, 0) << runner.Failure();
    EXPECT_TRUE(Has(
        runner, "open url: https://play.google.com/store/apps/details?id=jp.novelgame.hoshifuru"));
    EXPECT_TRUE(Has(runner, "dialog review: none shown"));
    EXPECT_TRUE(Has(runner, "capture: image.png"));
    auto lines = Lines(runner);
    // Only the start of the line and the called method are checked; what stands between them may
    // vary.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("share: Call ", 0) == 0 && l.find(".startActivity(") != std::string::npos;
    }));
    // Objects made on the bridge for the share call must be released by the end of the run.
    EXPECT_EQ(runner.Bridge().LiveObjects(), 0u);
}

TEST_F(DialogStepsTest, ExpectScreenshotComparesWithTheReferenceAndKeepsAFailedFrame) {
    // The working folder belongs to the whole process, so it is restored at the end. The checks
    // between are EXPECTs, which do not leave the test early.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(saves_.Path());
    DriverRunner first(Options());
    // There is no reference yet, so the step fails and keeps its frame as coin.actual.png.
    EXPECT_EQ(Run("dialog CoinEmpty\nexpect-screenshot coin.png\n", first), 1);
    EXPECT_NE(first.Failure().find("does not load"), std::string::npos) << first.Failure();
    EXPECT_NE(first.Failure().find("the frame is in " + (saves_ / "coin.actual.png").string()),
              std::string::npos)
        << first.Failure();
    // The kept frame becomes the reference for the next two runners.
    std::filesystem::rename(saves_ / "coin.actual.png", saves_ / "coin.png");

    DriverRunner same(Options());
    EXPECT_EQ(Run("dialog CoinEmpty\nexpect-screenshot coin.png\n", same), 0) << same.Failure();
    DriverRunner other(Options());
    EXPECT_EQ(Run("dialog StaminaMax\nexpect-screenshot coin.png 5\n", other), 1);
    EXPECT_NE(other.Failure().find("of pixels differ strongly"), std::string::npos)
        << other.Failure();
    std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace app
